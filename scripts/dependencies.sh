# Sourced by the run and test scripts: installs the Debian packages the build needs,
# and only when one of them is missing.
# The translation memory needs SQLite, spelling Hunspell and a dictionary per language (the
# Windows build ships the same dictionaries).
VORLA_DICTIONARY_PACKAGES=(hunspell-en-us hunspell-de-de hunspell-pl hunspell-fr hunspell-es hunspell-it hunspell-cs
    hunspell-hu hunspell-ru)
VORLA_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-translations-l10n libgettextpo-dev libgtest-dev libgmock-dev
    libbenchmark-dev fonts-dejavu-core libsqlite3-dev libhunspell-dev libre2-dev "${VORLA_DICTIONARY_PACKAGES[@]}")
# The fuzz targets need clang and its libFuzzer runtime; the exchange tests check exported
# PO files with gettext's msgfmt; the package check needs dpkg-shlibdeps, file and appstreamcli;
# translate-toolkit reads back an exported TMX.
VORLA_TEST_PACKAGES=(clang libclang-rt-14-dev gettext dpkg-dev file appstream translate-toolkit)

vorla_install_dependencies() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "These Debian packages are missing and this user can't install them: ${missing[*]}" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

VORLA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Configures (once) and builds one build folder: vorla_build FOLDER [CMAKE OPTIONS...]
vorla_build() {
    local folder="$1"
    shift
    cmake -S "$VORLA_ROOT" -B "$VORLA_ROOT/$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVORLA_WARNINGS_AS_ERRORS=ON "$@"
    cmake --build "$VORLA_ROOT/$folder"
}
