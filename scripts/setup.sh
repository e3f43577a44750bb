# Sourced by ./run, ./test and scripts/hub-demo.sh: installs what is missing,
# configures and builds into the folder given as $1 with the CMake options that
# follow, and runs the programs on a display or, without one, on a virtual one.
quorbit_install_packages() {
    local root pkgs missing=()
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    mapfile -t pkgs < <(grep -v '^\s*#' "$root/scripts/packages.txt" | grep -v '^\s*$')
    for p in "${pkgs[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null; then sudo="sudo"; else
            echo "These packages are missing and this user cannot install them: ${missing[*]}" >&2
            return 1
        fi
    fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

quorbit_build() {
    local dir="$1"; shift
    local root
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    export CCACHE_BASEDIR="$root"
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # Line tables only (-g1): backtraces and the sanitizers' reports keep their
    # files and lines, and a build takes a third of the disk full debug
    # information takes (every test program links the libraries statically; the
    # suite's two builds with -g filled a CI machine's disk).
    cmake -S "$root" -B "$root/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "${launcher[@]}" "$@" >/dev/null
    cmake --build "$root/$dir" -j "$(nproc)"
}

# The virtual display's screens (Xvfb's -screen options) when there is no
# display: the terminal's 1416x788, and a second screen of 1024x600 for the
# customer's window, so it never lands over the operator's. QUORBIT_XVFB_SCREENS
# sets others ("-screen 0 2440x788x24" for one wide screen).
quorbit_xvfb_screens="${QUORBIT_XVFB_SCREENS:--screen 0 1416x788x24 -screen 1 1024x600x24}"

quorbit_has_display() {
    [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ "${QT_QPA_PLATFORM:-}" = offscreen ]
}

# Runs the shell function $1 with the arguments that follow, in a subshell (the
# traps it sets stay its own), on the display there is or, without one, under
# a virtual display (xvfb-run). xvfb-run is a
# POSIX sh script, which drops the functions bash exports in the environment:
# the functions are handed to the bash it starts in its command line instead
# (the variables they read must be exported).
quorbit_with_display() {
    local fn="$1"; shift
    if quorbit_has_display; then
        ( "$fn" "$@" )
        return
    fi
    if ! command -v xvfb-run >/dev/null; then
        echo "No display found and Xvfb is not installed: set DISPLAY or install xvfb." >&2
        return 1
    fi
    echo "No display found: running under a virtual display (Xvfb, ${quorbit_xvfb_screens})."
    xvfb-run -a -s "$quorbit_xvfb_screens" bash -c "$(declare -f); $fn \"\$@\"" "$fn" "$@"
}
