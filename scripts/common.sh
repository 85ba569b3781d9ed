# Shared by scripts/install and scripts/test: Debian packages and the CMake build.

VARNIC_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

varnic_sudo() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the listed Debian packages that are missing, nothing else.
varnic_require_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    varnic_sudo apt-get update -qq
    varnic_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

VARNIC_BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config ccache juce-modules-source
    libexpat1-dev libseccomp-dev libfftw3-dev libflac-dev libvorbis-dev libogg-dev libgl-dev libcurl4-openssl-dev fonts-dejavu-core)

# varnic_build DIR BUILD_TYPE [cmake args...] -- [targets...]
varnic_build() {
    local dir="$1" type="$2"; shift 2
    local args=() targets=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do args+=("$1"); shift; done
    [ "${1:-}" = "--" ] && shift
    targets=("$@")
    export CCACHE_SLOPPINESS=time_macros CCACHE_BASEDIR="$VARNIC_ROOT"
    cmake -S "$VARNIC_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${args[@]}" >/dev/null
    if [ ${#targets[@]} -gt 0 ]; then
        cmake --build "$dir" --target "${targets[@]}"
    else
        cmake --build "$dir"
    fi
}
