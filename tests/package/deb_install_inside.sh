#!/usr/bin/env bash
# Run by deb_test.sh install in a mount namespace of its own: a throwaway
# root (an overlay of this machine's root on a tmpfs), where the packages are
# installed, started, upgraded under a running terminal, removed and purged.
# Nothing of it stays on this machine.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)

top=$(mktemp -d /tmp/quorbit-root.XXXXXX)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    umount -R "$top" 2>/dev/null || umount -lR "$top" 2>/dev/null || true
    rmdir "$top" 2>/dev/null || true
}
trap cleanup EXIT
mount -t tmpfs tmpfs "$top"
mkdir "$top/upper" "$top/work" "$top/root"
mount -t overlay overlay -o "lowerdir=/,upperdir=$top/upper,workdir=$top/work" "$top/root"
R=$top/root
mount -t proc proc "$R/proc"
mount --rbind /dev "$R/dev"
mount -t tmpfs -o mode=1777 tmpfs "$R/tmp"
mount -t tmpfs tmpfs "$R/run"
mkdir -p "$R/run/lock"

in_root() { chroot "$R" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 "$@"; }
# The kiosk's user, as its unit runs it (a plain command: in the background
# its pid is the program's, through the execs).
as_kiosk=(chroot "$R" env -i PATH=/usr/bin:/bin HOME=/var/lib/quorbit LC_ALL=C.UTF-8
          setpriv --reuid=quorbit --regid=quorbit --init-groups)
data=/var/lib/quorbit/quorbit_module

# A machine without the terminal, whatever this one has.
if in_root dpkg -s quorbit >/dev/null 2>&1; then
    in_root dpkg --purge quorbit quorbit-pdv-sim >/dev/null 2>&1 || true
fi
rm -rf "$R/var/lib/quorbit" "$R/var/backups/quorbit"
cp "$DEB" "$SIM" "$R/tmp/"
debs=("/tmp/$(basename "$DEB")" "/tmp/$(basename "$SIM")")

echo "== install"
in_root dpkg -i "${debs[@]}" || fail "dpkg -i"
in_root getent passwd quorbit >/dev/null || fail "no user quorbit"
[ "$(in_root stat -c %U:%a /var/lib/quorbit)" = "quorbit:750" ] || fail "/var/lib/quorbit: $(in_root stat -c %U:%a /var/lib/quorbit)"
[ "$(in_root stat -c %U /var/lib/quorbit/quorbit_module/QuorbitConfig.ini)" = quorbit ] || fail "the demo data does not belong to quorbit"
[ -d "$R$data/Comandos" ] || fail "no Comandos folder"
cmp -s "$R$data/Produtos.txt" "$SRC/demo/quorbit_module/Produtos.txt" || fail "the demo data was not copied"
grep -q "^telaCliente=0" "$R$data/QuorbitConfig.ini" || fail "the customer's screen is on under the kiosk"
[ -d "$R/var/backups/quorbit" ] || fail "no backup folder"
[ -L "$R/etc/systemd/system/graphical.target.wants/quorbit-kiosk.service" ] || fail "the kiosk is not enabled"
[ -L "$R/etc/systemd/system/timers.target.wants/quorbit-backup.timer" ] || fail "the backup timer is not enabled"
[ ! -e "$R/etc/systemd/system/graphical.target.wants/quorbit-preparo.service" ] || fail "the preparation screen was enabled"

echo "== systemd-analyze verify"
# It exits 0 on an unknown key or a bad value and only says so: any word from it fails.
said=$(in_root systemd-analyze verify /lib/systemd/system/quorbit-kiosk.service /lib/systemd/system/quorbit-preparo.service \
    /lib/systemd/system/quorbit-backup.service /lib/systemd/system/quorbit-backup.timer 2>&1) || fail "systemd-analyze verify: $said"
[ -z "$said" ] || fail "systemd-analyze verify: $said"

echo "== start (as quorbit, offscreen, against the installed simulator)"
kiosk_env=(env QUORBIT_DATA=$data QT_QPA_PLATFORM=offscreen)
"${as_kiosk[@]}" "${kiosk_env[@]}" /usr/bin/quorbit-pdv-sim --data "$data" >/dev/null 2>&1 &
pids+=($!)
"$here/notify_wait.py" "$R/tmp/notify" 90 &
waiter=$!
while [ ! -S "$R/tmp/notify" ]; do sleep 0.05; done
"${as_kiosk[@]}" "${kiosk_env[@]}" NOTIFY_SOCKET=/tmp/notify /usr/bin/quorbit >"$R/tmp/quorbit.log" 2>&1 &
terminal=$!
pids+=($terminal)
wait $waiter || { cat "$R/tmp/quorbit.log"; fail "the installed terminal did not reach its main page"; }
[ -f "$R$data/Diario.db" ] || fail "the terminal made no journal in $data"
[ -f "$R/var/lib/quorbit/logQuorbitModule.txt" ] || fail "no log beside the data folder"

echo "== backup (as quorbit) and the day's data"
"${as_kiosk[@]}" /usr/bin/quorbit-backup --data "$data" || fail "quorbit-backup"
copy=$(ls "$R/var/backups/quorbit")
[ -f "$R/var/backups/quorbit/$copy/Diario.db" ] || fail "the backup has no journal"
printf '; dados do bar\r\n' >> "$R$data/QuorbitConfig.ini"
printf '1;CSB001;venda do dia\r\n' >> "$R$data/Peds.txt"
before=$(cd "$R$data" && sha256sum QuorbitConfig.ini Peds.txt Produtos.txt)

echo "== the central server's tool and its driver"
said=$(in_root /usr/bin/quorbit-hub status "host=/nonexistent-quorbit dbname=quorbit user=quorbit" 2>&1) && fail "quorbit-hub reached no server and said nothing"
grep -q "conectar ao servidor central" <<<"$said" || fail "quorbit-hub: $said"
! grep -q "libqt6sql6-psql" <<<"$said" || fail "quorbit-hub has no PostgreSQL driver: $said"

echo "== the PDV's share (quorbit-pdv-rede)"
mkdir -p "$R/run/samba"
smbconf=$R/etc/samba/smb.conf share=$R/etc/samba/quorbit-comandos.conf
pristine=$(sha256sum <"$smbconf")
printf '127.0.0.1\nSenha-do-pdv-1\nSenha-do-pdv-1\n' | in_root /usr/sbin/quorbit-pdv-rede >/dev/null || fail "quorbit-pdv-rede"
grep -qx "include = /etc/samba/quorbit-comandos.conf" "$smbconf" || fail "smb.conf does not include the share"
for p in "hosts allow=127.0.0.1" "hosts deny=ALL" "interfaces=lo" "bind interfaces only=Yes" \
         "server signing=required" "server smb encrypt=required"; do
    [ "$(in_root testparm -s --parameter-name "${p%%=*}" 2>/dev/null)" = "${p#*=}" ] || fail "Samba's ${p%%=*} is not ${p#*=}"
done
in_root pdbedit -L -v pdv 2>/dev/null | grep -qE 'Account Flags: *\[U +\]' || fail "the account pdv is not enabled"
# A configuration Samba refuses (testparm failing) leaves everything as it was.
before_smb=$(sha256sum <"$smbconf") before_share=$(sha256sum <"$share")
mv "$R/usr/bin/testparm" "$R/usr/bin/testparm.real"
printf '#!/bin/sh\necho "parâmetro desconhecido" >&2\nexit 1\n' >"$R/usr/bin/testparm"
chmod 755 "$R/usr/bin/testparm"
printf '127.0.0.2\n' | in_root /usr/sbin/quorbit-pdv-rede --conta outro >/dev/null 2>&1 && fail "quorbit-pdv-rede went on after testparm failed"
mv -f "$R/usr/bin/testparm.real" "$R/usr/bin/testparm"
[ "$(sha256sum <"$smbconf")" = "$before_smb" ] || fail "a failed testparm left smb.conf changed"
[ "$(sha256sum <"$share")" = "$before_share" ] || fail "a failed testparm left the share changed"
! in_root getent passwd outro >/dev/null || fail "a failed testparm made the account"
in_root /usr/sbin/quorbit-pdv-rede --desligar >/dev/null || fail "quorbit-pdv-rede --desligar"
[ "$(sha256sum <"$smbconf")" = "$pristine" ] || fail "--desligar left smb.conf changed"
[ ! -e "$share" ] || fail "--desligar left the share's configuration"
in_root pdbedit -L -v pdv 2>/dev/null | grep -qE 'Account Flags: *\[DU +\]' || fail "--desligar left the account pdv enabled"

echo "== upgrade under the running terminal"
in_root dpkg -i "${debs[@]}" || fail "dpkg -i (upgrade)"
kill -0 $terminal 2>/dev/null || fail "the upgrade stopped the running terminal"
[ "$(cd "$R$data" && sha256sum QuorbitConfig.ini Peds.txt Produtos.txt)" = "$before" ] || fail "the upgrade changed the data"
kill $terminal; wait $terminal 2>/dev/null || true

echo "== remove and purge"
in_root dpkg -r quorbit quorbit-pdv-sim || fail "dpkg -r"
[ ! -e "$R/usr/bin/quorbit" ] || fail "/usr/bin/quorbit left after removal"
[ "$(cd "$R$data" && sha256sum QuorbitConfig.ini Peds.txt Produtos.txt)" = "$before" ] || fail "the removal changed the data"
in_root dpkg --purge quorbit quorbit-pdv-sim || fail "dpkg --purge"
[ "$(cd "$R$data" && sha256sum QuorbitConfig.ini Peds.txt Produtos.txt)" = "$before" ] || fail "the purge changed the data"
[ -f "$R$data/Diario.db" ] || fail "the purge removed the journal"
[ -f "$R/var/backups/quorbit/$copy/Diario.db" ] || fail "the purge removed the backups"
in_root getent passwd quorbit >/dev/null || fail "the purge removed the user"

echo "== installed again over the kept data"
in_root dpkg -i "${debs[@]}" || fail "dpkg -i (again)"
[ "$(cd "$R$data" && sha256sum QuorbitConfig.ini Peds.txt Produtos.txt)" = "$before" ] || fail "a new installation overwrote the data"
echo "install, start, upgrade, removal and purge as expected"
