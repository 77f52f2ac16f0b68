# Shared by the scripts: install what is missing, configure and build.
set -euo pipefail
REPO="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# install_packages [LIST]: the packages of LIST (default scripts/packages.txt),
# one a line, that are not installed yet.
install_packages() {
    local list="${1:-$REPO/scripts/packages.txt}"
    local missing=()
    local pkg
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$pkg")
    done <"$list"
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [[ $(id -u) -eq 0 ]] || sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
    fi
}

# build_preset PRESET [TARGET...]: configure and build, all or only the targets.
build_preset() {
    local preset="$1"
    shift
    cmake --preset "$preset" -S "$REPO" >/dev/null
    cmake --build --preset "$preset" -j "$(nproc)" ${1:+--target "$@"}
}
