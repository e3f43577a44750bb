#!/usr/bin/env bash
# The installer for real, under Wine (called by scripts/windows.sh):
#   scripts/windows-smoke.sh <build-windows> <Windows Qt prefix>
# Installs quorbit-setup-<version>.exe silently into a fresh Wine prefix,
# checks where the programs and the data went, starts the installed terminal
# (no --data: it must find %ProgramData%\Quorbit\quorbit_module) and the
# Windows PDV simulator on that folder under Xvfb, waits for the terminal to
# reach the PDV, makes one sale (taps under Xvfb through xdotool) and checks it
# in Peds.txt and the journal, takes a screenshot into docs/screens, checks
# that a second terminal ends, then upgrades over the data and uninstalls,
# checking that the data stays each time.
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
fail() { echo "SMOKE FAIL: $*" >&2; exit 1; }
pids=()
cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wineserver -k 2>/dev/null || true
}
trap cleanup EXIT
# A display of its own (Xvfb picks a free number and writes it), up before
# the prefix is made: the Wine that sets the prefix up sees it.
rm -f "$builddir/smoke-display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3> "$builddir/smoke-display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$builddir/smoke-display" ] && break; sleep 0.2; done
[ -s "$builddir/smoke-display" ] || fail "Xvfb did not start"
display=":$(head -1 "$builddir/smoke-display")"
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.2; done
rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1 || true
wineserver -w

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
# No console window beside the terminal nor the preparation screen: both are
# programs of Windows' GUI subsystem.
for f in quorbit.exe quorbit-preparo.exe; do
    subsystem=$($triple-objdump -p "$programs/$f" | grep '^Subsystem' || true)
    case "$subsystem" in *"Windows GUI"*) ;; *) fail "$f opens a console ($subsystem)" ;; esac
done
echo "Installed: programs in Program Files\\Quorbit, data in ProgramData\\Quorbit\\quorbit_module"

# The PDV simulator is the build's, with Qt's libraries found through WINEPATH.
gcc_dir=$(dirname "$($triple-g++-posix -print-libgcc-file-name)")
export WINEPATH="$(winepath -w "$qtprefix/bin");$(winepath -w "$gcc_dir");$(winepath -w "/usr/$triple/lib")"


wine "$builddir/tools/pdvsim/pdv-sim.exe" --data 'C:\ProgramData\Quorbit\quorbit_module' \
    > "$builddir/smoke-pdvsim.log" 2>&1 &
pids+=($!)
wine "C:\\Program Files\\Quorbit\\quorbit.exe" > "$builddir/smoke-terminal.log" 2>&1 &
pids+=($!)

# Start-up asks the PDV for its state: the simulator's answer lands in the log.
log="$c/ProgramData/Quorbit/logQuorbitModule.txt"
main_window() { { xdotool search --onlyvisible --name '^Principal - Quorbit Module$' 2>/dev/null || true; } | head -1; }
for _ in $(seq 120); do
    [ -n "$(main_window)" ] && [ -s "$log" ] && break
    sleep 1
done
win=$(main_window)
[ -n "$win" ] || fail "the terminal's window did not appear"
[ -s "$log" ] || fail "no log in ProgramData\\Quorbit"
# Full screen on the (only) monitor, as on Linux.
geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
[ "$geometry" = 1366x768 ] || fail "the terminal's window is $geometry, not full screen (1366x768)"
echo "The terminal runs full screen ($geometry)"
sleep 3

shot() { xwd -root -display "$display" -silent | convert xwd:- "$1"; }
# One sale as the operator makes it, tapped at the places the 1366x768
# layout puts the keys (the same as the Linux build's): "Mix da Casa",
# "Confirmar" (M, sugar), no extra, "Finalizar Nota", 1 2 "Dinheiro",
# "Finalizar Nota", "Sim", not a delivery, no receipt. Each step's screen is
# kept in build-windows/smoke-sale-<n>.png for when a tap misses.
# Each tap: x y, and "+" when a form opens or closes with it (the next tap
# waits until it has, Wine's first forms being slow to come up).
taps=("185 174 +" "950 540 +" "510 415 +" "1217 711" "296 494" "365 494" "125 207" "801 720 +" "835 430 +" "510 415 +" "510 415 +")
# Wine without a window manager takes the first click on a window that has
# just opened to activate it: a form on top gets a click on its edge first.
on_top() { { xdotool search --onlyvisible --name '.' 2>/dev/null || true; } | { grep -vx "$win" || true; } | tail -1; }
tap() {
    local top X Y WIDTH HEIGHT SCREEN WINDOW
    top=$(on_top)
    if [ -n "$top" ]; then
        eval "$(xdotool getwindowgeometry --shell "$top")"
        xdotool mousemove $((X + 6)) $((Y + 6)) click 1
        sleep 0.5
    fi
    xdotool mousemove "$1" "$2" click 1
}
# The sale starts once start-up has asked the PDV for the drinks count (its
# last command) and the screen has settled.
for _ in $(seq 60); do grep -q ' tipo 3 ' "$builddir/smoke-pdvsim.log" && break; sleep 1; done
sleep 5
changed() { for _ in $(seq 30); do [ "$(on_top)" != "$1" ] && return 0; sleep 0.5; done; return 1; }
n=0
for t in "${taps[@]}"; do
    n=$((n + 1))
    read -r x y changes <<< "$t"
    before=$(on_top)
    tap "$x" "$y"
    # A tap the window did not take (still busy) is tapped once more.
    if [ -n "$changes" ] && ! changed "$before"; then
        tap "$x" "$y"
        changed "$before" || true
    fi
    sleep 1.5
    shot "$builddir/smoke-sale-$n.png"
done
peds="$datafolder/Peds.txt"
for _ in $(seq 60); do [ -s "$peds" ] && break; sleep 1; done
[ -s "$peds" ] || fail "no sale in Peds.txt (the screens: build-windows/smoke-sale-*.png)"
# The history's record of that sale, byte for byte as the Linux build writes it.
printf 'CSEB04;A\347\372car;0;0;\r\n;;\r\n;;\r\n;;\r\n;;\r\n;;\r\nFRUTA015;;\r\nFRUTA014;;\r\nFRUTA001;;\r\nCSB001;1;12;15;Mix de Frutas;1;M;12;8;1;\r\n1;12,00;0,00;0,00;0,00;1;\r\n' \
    > "$builddir/smoke-peds.expected"
cmp "$peds" "$builddir/smoke-peds.expected" || fail "Peds.txt differs from the Linux build's for the same sale"
echo "The sale is in Peds.txt, as the Linux build writes it"
sleep 3
shot "$root/docs/screens/windows_wine_1366x768.png"
echo "Screenshot: docs/screens/windows_wine_1366x768.png"

# A second terminal on the same data folder says so and ends; the first sells on.
wine "C:\\Program Files\\Quorbit\\quorbit.exe" > "$builddir/smoke-second.log" 2>&1 &
second=$!
pids+=($second)
box=""
for _ in $(seq 60); do
    box=$({ xdotool search --onlyvisible --name '^Quorbit$' 2>/dev/null || true; } | head -1)
    [ -n "$box" ] && break
    sleep 1
done
[ -n "$box" ] || fail "a second terminal showed no notice"
shot "$builddir/smoke-second.png"
xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key --window "$box" Return
for _ in $(seq 30); do kill -0 "$second" 2>/dev/null || break; sleep 1; done
! kill -0 "$second" 2>/dev/null || fail "the second terminal did not end"
[ -n "$(main_window)" ] || fail "the first terminal ended with the second"
echo "A second terminal said it was already open and ended"

echo "--- the terminal's log ---"; tail -20 "$log" | iconv -f WINDOWS-1252 -t UTF-8 || true
wineserver -k 2>/dev/null || true
sleep 1

# The journal holds the sale once (read from a copy: the terminal's WAL with it).
j="$builddir/smoke-journal"
rm -rf "$j"; mkdir -p "$j"
cp "$datafolder"/Diario.db* "$j/"
sale=$(sqlite3 "$j/Diario.db" "select count(*), sum(total), sum(pago), min(numero) from vendas;")
lines=$(sqlite3 "$j/Diario.db" "select codigo || ' ' || tamanho || ' ' || valor from itens;" 2>/dev/null || true)
[ "$sale" = "1|1200|1200|1" ] || fail "the journal holds \"$sale\" (sales|total|paid|number), not the one sale of R\$ 12,00"
[ "$lines" = "CSB001 M 1200" ] || fail "the journal's lines of the sale: \"$lines\""
echo "The journal holds the sale once: $sale; $lines"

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
