#!/usr/bin/env bash
# The Debian packages, checked:
#   deb_test.sh build    BUILD VERSION   cpack -G DEB into BUILD/packages
#   deb_test.sh lintian  BUILD VERSION   no lintian error (warnings are printed)
#   deb_test.sh contents BUILD VERSION   the file lists and the control fields
#   deb_test.sh install  BUILD VERSION   install, start, upgrade under a running
#       terminal, remove and purge in a throwaway root (an overlay of this
#       machine's root, in a mount namespace of its own, as root): the data
#       folder is made on the first installation only and kept afterwards.
set -euo pipefail
step=$1 build=$2 version=$3
out="$build/packages"
deb="$out/quorbit_${version}_amd64.deb"
sim="$out/quorbit-pdv-sim_${version}_amd64.deb"
arch=$(dpkg --print-architecture)
deb="${deb/_amd64/_$arch}" sim="${sim/_amd64/_$arch}"
fail() { echo "FAIL: $*" >&2; exit 1; }

case "$step" in
build)
    rm -rf "$out"
    (cd "$build" && cpack -G DEB -B "$out" >/dev/null) || fail "cpack -G DEB"
    rm -rf "$out/_CPack_Packages"
    ls -l "$out"
    [ -f "$deb" ] && [ -f "$sim" ] || fail "expected $deb and $sim"
    ;;

lintian)
    command -v lintian >/dev/null || fail "lintian is not installed"
    rc=0
    lintian --fail-on error --allow-root --tag-display-limit 0 "$deb" "$sim" || rc=$?
    [ $rc -eq 0 ] || fail "lintian found errors"
    ;;

contents)
    list=$(dpkg-deb -c "$deb" | awk '{print $6 ($7 ? " " $7 " " $8 : "")}')
    for f in ./usr/bin/quorbit ./usr/bin/quorbit-preparo ./usr/bin/quorbit-backup ./usr/bin/quorbit-hub ./usr/sbin/quorbit-pdv-rede \
             ./lib/systemd/system/quorbit-kiosk.service ./lib/systemd/system/quorbit-preparo.service \
             ./lib/systemd/system/quorbit-backup.service ./lib/systemd/system/quorbit-backup.timer \
             ./etc/pam.d/quorbit-kiosk ./usr/share/doc/quorbit/copyright ./usr/share/doc/quorbit/changelog.gz \
             ./usr/share/quorbit/demo/quorbit_module/QuorbitConfig.ini ./usr/share/quorbit/demo/quorbit_module/Produtos.txt \
             ./usr/share/quorbit/demo/quorbit_module/Temas/; do
        grep -qxF "$f" <<<"$list" || fail "quorbit lacks $f"
    done
    # Nothing of the simulator, no data folder, nothing outside these places.
    ! grep -q 'pdv-sim' <<<"$list" || fail "the simulator is in the terminal's package"
    ! grep -q '^./var/' <<<"$list" || fail "the package ships files under /var (the data is made by postinst)"
    allowed=(./usr/bin/ ./usr/sbin/ ./usr/share/quorbit/ ./usr/share/doc/quorbit/ ./lib/systemd/system/ ./etc/pam.d/)
    bad=""
    while read -r e; do
        ok=0
        for a in "${allowed[@]}"; do
            case "$e" in "$a"*) ok=1 ;; esac
            case "$a" in "$e"*) [ "${e: -1}" = / ] && ok=1 ;; esac
        done
        [ $ok = 1 ] || bad+="$e "
    done <<<"$list"
    [ -z "$bad" ] || fail "unexpected files: $bad"
    simlist=$(dpkg-deb -c "$sim" | awk '{print $6 ($7 ? " " $7 " " $8 : "")}')
    grep -qxF ./usr/lib/quorbit/pdv-sim <<<"$simlist" || fail "quorbit-pdv-sim lacks /usr/lib/quorbit/pdv-sim"
    grep -qxF "./usr/bin/quorbit-pdv-sim -> ../lib/quorbit/pdv-sim" <<<"$simlist" || fail "quorbit-pdv-sim lacks its link"
    ! grep -qE 'usr/bin/quorbit$|usr/bin/quorbit-preparo' <<<"$simlist" || fail "the terminal is in the simulator's package"

    for d in "$deb" "$sim"; do
        [ "$(dpkg-deb -f "$d" Version)" = "$version" ] || fail "$d: version is not the project's $version"
    done
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    for p in libqt6core6 libqt6widgets6 libqt6sql6 libsqlite3-0 libsystemd0 cage qt6-wayland libqt6sql6-sqlite adduser; do
        grep -qE "(^|, )$p( |,|$)" <<<"$depends" || fail "quorbit does not depend on $p"
    done
    grep -q libqt6core6 <<<"$(dpkg-deb -f "$sim" Depends)" || fail "quorbit-pdv-sim has no computed dependencies"
    [ "$(dpkg-deb -f "$deb" Suggests)" = "samba, quorbit-pdv-sim" ] || fail "Suggests"
    # The central server's driver: loaded at run time, so no computed dependency names it.
    grep -qE "(^|, )libqt6sql6-psql( |,|$)" <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "quorbit does not recommend libqt6sql6-psql"
    control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -tv)
    grep -qE ' \./conffiles$' <<<"$control" || fail "no conffiles"
    [ "$(dpkg-deb -I "$deb" conffiles)" = /etc/pam.d/quorbit-kiosk ] || fail "conffiles: $(dpkg-deb -I "$deb" conffiles)"
    for s in postinst prerm postrm; do
        grep -qE "^-rwxr-xr-x .* \./$s$" <<<"$control" || fail "$s is missing or not executable"
    done
    echo "file lists and control fields as expected"
    ;;

install)
    [ "$(id -u)" -eq 0 ] || { echo "SKIP: the throwaway root needs root"; exit 0; }
    unshare --mount true 2>/dev/null || { echo "SKIP: no mount namespace here (unshare --mount)"; exit 0; }
    export DEB="$deb" SIM="$sim" SRC
    SRC=$(cd "$(dirname "$0")/../.." && pwd)
    exec unshare --mount --propagation private bash "$(dirname "$0")/deb_install_inside.sh"
    ;;
*)
    fail "unknown step $step"
    ;;
esac
