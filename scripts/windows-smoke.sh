#!/usr/bin/env bash
# The installer for real, under Wine (called by scripts/windows.sh):
#   scripts/windows-smoke.sh <build-windows> <Windows Qt prefix>
# Installs quorbit-setup-<version>.exe silently into a fresh Wine prefix,
# checks where the programs and the data went, starts the installed terminal
# (no --data: it must find %ProgramData%\Quorbit\quorbit_module) and the
# Windows PDV simulator on that folder under Xvfb, waits for the terminal to
# reach the PDV, takes a screenshot into docs/screens, then upgrades over the
# data and uninstalls, checking that the data stays each time.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
builddir="$1"
qtprefix="$2"
triple=x86_64-w64-mingw32
version=$(sed -nE 's/^project\(quorbit VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")
setup="$builddir/quorbit-setup-$version.exe"
[ -f "$setup" ] || { echo "No installer: $setup" >&2; exit 1; }

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
export WINEPREFIX="$builddir/wine-smoke"
rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1 || true
wineserver -w

fail() { echo "SMOKE FAIL: $*" >&2; exit 1; }
pids=()
cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wineserver -k 2>/dev/null || true
}
trap cleanup EXIT

c="$WINEPREFIX/drive_c"
programs="$c/Program Files/Quorbit"
datafolder="$c/ProgramData/Quorbit/quorbit_module"

echo "Installing silently (/S /INICIAR)"
wine "$setup" /S /INICIAR
wineserver -w
for f in quorbit.exe quorbit-preparo.exe quorbit-backup.exe uninstall.exe Qt6Core.dll Qt6Widgets.dll sqlite3.dll \
         platforms/qwindows.dll sqldrivers/qsqlite.dll; do
    [ -f "$programs/$f" ] || fail "not installed: Program Files\\Quorbit\\$f"
done
[ -f "$datafolder/Cardapio.txt" ] || fail "the demo data is not in ProgramData\\Quorbit\\quorbit_module"
[ ! -d "$programs/quorbit_module" ] || fail "a data folder under Program Files"
# Windows' names are case-blind; Wine spells the folder "StartUp".
autostart() { find "$c/ProgramData/Microsoft/Windows/Start Menu/Programs" -ipath '*/startup/quorbit.lnk' | grep -q .; }
autostart || fail "no start with Windows after /INICIAR"
echo "Installed: programs in Program Files\\Quorbit, data in ProgramData\\Quorbit\\quorbit_module"

# The PDV simulator is the build's, with Qt's libraries found through WINEPATH.
gcc_dir=$(dirname "$($triple-g++-posix -print-libgcc-file-name)")
export WINEPATH="$(winepath -w "$qtprefix/bin");$(winepath -w "$gcc_dir");$(winepath -w "/usr/$triple/lib")"

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.2; done

wine "$builddir/tools/pdvsim/pdv-sim.exe" --data 'C:\ProgramData\Quorbit\quorbit_module' --quiet \
    > "$builddir/smoke-pdvsim.log" 2>&1 &
pids+=($!)
wine "C:\\Program Files\\Quorbit\\quorbit.exe" > "$builddir/smoke-terminal.log" 2>&1 &
pids+=($!)

# Start-up asks the PDV for its state: the simulator's answer lands in the log.
log="$c/ProgramData/Quorbit/logQuorbitModule.txt"
for _ in $(seq 120); do
    xdotool search --name "Quorbit" >/dev/null 2>&1 && [ -s "$log" ] && break
    sleep 1
done
xdotool search --name "Quorbit" >/dev/null 2>&1 || fail "the terminal's window did not appear"
[ -s "$log" ] || fail "no log in ProgramData\\Quorbit"
sleep 5
mkdir -p "$root/docs/screens"
xwd -root -display "$display" -silent | convert xwd:- "$root/docs/screens/windows_wine_1366x768.png"
echo "Screenshot: docs/screens/windows_wine_1366x768.png"
echo "--- the terminal's log ---"; tail -20 "$log" | iconv -f WINDOWS-1252 -t UTF-8 || true
wineserver -k 2>/dev/null || true
sleep 1

# An upgrade over the installed one never touches the data.
echo "sentinela" > "$datafolder/sentinela.txt"
cp "$datafolder/Cardapio.txt" "$builddir/smoke-cardapio.before"
wine "$setup" /S
wineserver -w
[ -f "$datafolder/sentinela.txt" ] || fail "the upgrade touched the data folder"
cmp -s "$datafolder/Cardapio.txt" "$builddir/smoke-cardapio.before" || fail "the upgrade rewrote Cardapio.txt"
autostart || fail "the upgrade lost the start with Windows"

# The uninstaller keeps the data.
wine "$programs/uninstall.exe" /S
wineserver -w
sleep 2
[ ! -f "$programs/quorbit.exe" ] || fail "the uninstaller left the programs"
[ -f "$datafolder/sentinela.txt" ] && [ -f "$datafolder/Cardapio.txt" ] || fail "the uninstaller removed the data"
echo "Smoke run passed"
