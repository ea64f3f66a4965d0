#!/usr/bin/env bash
# Builds the Windows programs with MinGW-w64 and, with --test, runs their tests under Wine.
#
#   scripts/windows.sh            libraries (once), the programs, the zip and the installer
#   scripts/windows.sh --libs     only the libraries for Windows
#   scripts/windows.sh --test     as without options, then the zip and the installer checked
#                                 under Wine as users get them (scripts/check-windows-package.sh)
#                                 and the test suites under Wine
#   scripts/windows.sh --screenshot   as without options, then docs/windows-screenshot.png:
#                                 the packed editor under Wine in Xvfb, a German text database open
#
# The libraries the programs link (qtbase, gettext's libgettextpo, SQLite, Hunspell, RE2) are not
# among Debian's binary packages for Windows: they are cross-built from Debian's source
# packages into a cache outside the work tree (VORLA_WINDOWS_CACHE, by default
# ~/.cache/vorla-windows), one folder per library keyed by its version, the build flags and
# the compiler, and reused while that key holds.
set -Eeuo pipefail
cd "$(dirname "$0")/.."
source scripts/dependencies.sh
# Whatever stops the script says what it was doing.
trap 'echo "scripts/windows.sh: failed (exit $?) at line $LINENO: $BASH_COMMAND" >&2' ERR

mode=all
case "${1:-}" in
    "") ;;
    --libs) mode=libs ;;
    --test) mode=test ;;
    --screenshot) mode=screenshot ;;
    *) echo "Usage: $0 [--libs | --test | --screenshot]" >&2; exit 2 ;;
esac

# qt6-base-dev brings the host Qt's CMake files (Qt6HostInfo) that qtbase's cross build asks for.
VORLA_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n dpkg-dev cmake ninja-build make tcl zip nsis icoutils
    perl python3 python3-six unicode-data)
# The checks under Wine start the editor in a virtual display; vorla-strings' checks measure
# with a DejaVu font as a game's.
VORLA_WINE_PACKAGES=(wine wine64 xvfb xauth x11-utils procps unzip fonts-dejavu-core)
VORLA_SCREENSHOT_PACKAGES=(xvfb xauth openbox x11-utils x11-apps netpbm fonts-wine locales)
triplet=x86_64-w64-mingw32
cache="${VORLA_WINDOWS_CACHE:-$HOME/.cache/vorla-windows}"
jobs="${VORLA_WINDOWS_JOBS:-2}"
toolchain_source="$VORLA_ROOT/cmake/mingw-w64-x86_64.cmake"

step() { echo "== $*"; }

installed_version() { dpkg-query -W -f='${Version}' "$1"; }

# A short digest of everything a library folder depends on besides its version.
digest() { sha256sum | cut -c1-10; }

# Debian's source archive for apt-get source: added in a file of its own when no deb-src
# entry is configured yet.
ensure_source_archive() {
    if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return 0
    fi
    local codename list=/etc/apt/sources.list.d/vorla-debian-sources.sources
    codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    echo "Adding Debian's source archive ($codename, main) to apt's sources: $list"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" tee "$list" >/dev/null <<EOF
# Added by the Vorla Text Editor's scripts/windows.sh for apt-get source.
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    "${sudo[@]}" apt-get update
}

# Unpacks Debian's source package NAME at VERSION (patches applied) below $cache/src and
# prints the folder.
fetch_source() {
    local name="$1" version="$2"
    local upstream="${version%-*}"
    upstream="${upstream#*:}"
    local folder="$cache/src/$name-$upstream"
    if [ ! -f "$folder/.vorla-unpacked-$version" ]; then
        ensure_source_archive
        mkdir -p "$cache/src"
        rm -rf "$folder"
        (cd "$cache/src" && apt-get source -q "$name=$version" >&2)
        touch "$folder/.vorla-unpacked-$version"
    fi
    echo "$folder"
}

source_version() {
    apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1
}

# The toolchain file as the libraries were built with it, kept in the cache so that the
# CMake files Qt installs never point into a work tree.
cached_toolchain() {
    local copy="$cache/toolchain-$(digest < "$toolchain_source").cmake"
    [ -f "$copy" ] || cp "$toolchain_source" "$copy"
    echo "$copy"
}

compiler_version() { installed_version g++-mingw-w64-x86-64-posix; }

# Runs a long build step quietly, its output in LOG; shows the end of the log when it fails.
logged() {
    local log="$1"
    shift
    if ! "$@" >"$log" 2>&1; then
        tail -n 80 "$log" >&2
        echo "Failed: $* (whole output in $log)" >&2
        return 1
    fi
}

# qtbase: only the modules and features the programs use (Core, Gui, Widgets, Test and the
# windows, offscreen and minimal platforms). Host tools come from the build machine's Qt of
# the same version. Direct2D stays on: Qt's DirectWrite font engine needs it. Its separate
# direct2d platform plugin (direct2d1_1) is not needed. Debian's source lacks wintab, hence
# no tablet events.
qt_flags=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF
    -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
    -DFEATURE_icu=OFF -DFEATURE_glib=OFF -DFEATURE_pkg_config=OFF -DFEATURE_zstd=OFF
    -DFEATURE_jpeg=OFF -DFEATURE_pdf=OFF -DFEATURE_textodfwriter=OFF
    -DFEATURE_tabletevent=OFF -DFEATURE_direct2d1_1=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_doubleconversion=OFF
    -DFEATURE_system_libb2=OFF
    -DFEATURE_widgets=ON -DFEATURE_testlib=ON
)

# Fixes of qtbase 6.4.2 for this configuration, applied to the unpacked source (each only
# once). With OpenGL off, Qt still switches dynamic OpenGL on (that follows INPUT_opengl,
# not the feature), and the Windows plugin then asks for an OpenGL class it does not have.
qt_source_fixes() {
    perl -0pi -e 's/(isSoftwareGl\(\)\n\{\n#if QT_CONFIG\(dynamicgl\))\n/$1 && QT_CONFIG(opengl)\n/' \
        "$1/src/plugins/platforms/windows/qwindowswindow.cpp"
}

build_qtbase() {
    local version build_key key prefix
    version="$(installed_version qt6-base-dev-tools)"
    # The build folder follows the configuration; the installed Qt also the fixes, which a
    # build folder takes up by recompiling what they touch.
    build_key="$(printf '%s\n' "$version" "$(compiler_version)" "${qt_flags[@]}" | cat - "$toolchain_source" | digest)"
    key="$(printf '%s\n' "$build_key" "$(declare -f qt_source_fixes)" | digest)"
    prefix="$cache/qtbase-${version%%+*}-$key"
    if [ -f "$prefix/.complete" ]; then
        echo "qtbase $version for Windows: $prefix (cached)"
        qt_prefix="$prefix"
        return 0
    fi
    local source build toolchain started
    source="$(fetch_source qt6-base "$version")"
    qt_source_fixes "$source"
    build="$cache/build/qtbase-$build_key"
    toolchain="$(cached_toolchain)"
    started=$SECONDS
    echo "Building qtbase $version for Windows into $prefix (half an hour or more; log in $build.log)"
    # A build folder of the same configuration that did not finish goes on where it stopped.
    rm -rf "$prefix"
    mkdir -p "$build"
    logged "$build.log" nice -n 10 cmake -S "$source" -B "$build" -G Ninja \
        "-DCMAKE_TOOLCHAIN_FILE=$toolchain" "-DCMAKE_INSTALL_PREFIX=$prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "${qt_flags[@]}"
    logged "$build.build.log" nice -n 10 cmake --build "$build" -j "$jobs"
    logged "$build.install.log" cmake --install "$build" --strip
    touch "$prefix/.complete"
    rm -rf "$build"
    echo "qtbase built in $(( (SECONDS - started) / 60 )) min: $(du -sh "$prefix" | cut -f1)"
    qt_prefix="$prefix"
}

# A prefix for library NAME keyed by VERSION and the recipe (the lines of FLAGS): sets
# `prefix` and returns 1 when it has still to be built.
library_prefix() {
    local name="$1" version="$2"
    shift 2
    local key
    key="$(printf '%s\n' "$version" "$(compiler_version)" "$@" | cat - "$toolchain_source" | digest)"
    prefix="$cache/$name-${version%%-*}-$key"
    if [ -f "$prefix/.complete" ]; then
        echo "$name $version for Windows: $prefix (cached)"
        return 0
    fi
    echo "Building $name $version for Windows into $prefix"
    rm -rf "$prefix" "$cache/build/$name-$key"
    mkdir -p "$cache/build/$name-$key"
    return 1
}

# gettext's libgettextpo alone, from gettext-tools, the only part the programs link. It is
# built from the upstream tarball of Debian's source package: Debian's patches change only
# the Makefile.am files of the programs (which would need autotools to take effect), its
# text styling and its tests.
gettextpo_flags=(--enable-shared --disable-static --disable-nls --disable-java --disable-csharp
    --disable-openmp --disable-acl --disable-c++ --disable-curses --disable-dependency-tracking
    --without-emacs --without-git --without-cvs --without-bzip2 --without-xz
    --without-libiconv-prefix --without-libintl-prefix --with-included-libunistring --with-included-libxml)

build_gettextpo() {
    local version prefix
    version="$(source_version gettext)"
    if library_prefix gettextpo "$version" "${gettextpo_flags[@]}"; then
        gettextpo_prefix="$prefix"
        return 0
    fi
    local source build="$cache/build/gettextpo-${prefix##*-}"
    source="$(fetch_source gettext "$version")"
    local upstream="${version%-*}"
    tar -xf "$cache/src/gettext_$upstream.orig.tar.xz" -C "$build"
    local tools="$build/gettext-$upstream/gettext-tools"
    (
        cd "$tools"
        logged "$build.log" nice -n 10 ./configure --host=$triplet --prefix="$prefix" "${gettextpo_flags[@]}" \
            CC=$triplet-gcc-posix CXX=$triplet-g++-posix
        logged "$build.build.log" nice -n 10 make -C libgettextpo -j "$jobs"
        logged "$build.install.log" make -C libgettextpo install-strip
    )
    touch "$prefix/.complete"
    rm -rf "$build"
    gettextpo_prefix="$prefix"
}

# SQLite: the amalgamation made by the source tree's own tools on this machine, compiled
# into one DLL with the options of Debian's package.
sqlite_flags=(-O2 -fno-strict-aliasing -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA
    -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_FTS4 -DSQLITE_ENABLE_FTS5
    -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1 -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_OMIT_LOOKASIDE=1
    -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1 -DSQLITE_ENABLE_JSON1
    -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_THREADSAFE=1 -DSQLITE_USE_URI=1
    -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_ENABLE_PREUPDATE_HOOK -DSQLITE_ENABLE_SESSION
    -DSQLITE_ENABLE_STMTVTAB -DSQLITE_MAX_VARIABLE_NUMBER=250000 -DSQLITE_OMIT_LOAD_EXTENSION
    "-DSQLITE_API=__declspec(dllexport)")

build_sqlite() {
    local version prefix
    version="$(source_version sqlite3)"
    if library_prefix sqlite "$version" "${sqlite_flags[@]}"; then
        sqlite_prefix="$prefix"
        return 0
    fi
    local source build="$cache/build/sqlite-${prefix##*-}"
    source="$(fetch_source sqlite3 "$version")"
    (
        cd "$build"
        logged "$build.log" "$source/configure" --disable-tcl --disable-readline
        logged "$build.build.log" nice -n 10 make sqlite3.c
        mkdir -p "$prefix/bin" "$prefix/lib" "$prefix/include"
        logged "$build.dll.log" nice -n 10 $triplet-gcc-posix -shared "${sqlite_flags[@]}" sqlite3.c \
            -o "$prefix/bin/libsqlite3-0.dll" "-Wl,--out-implib,$prefix/lib/libsqlite3.dll.a" -s
        cp sqlite3.h sqlite3ext.h "$prefix/include/"
    )
    touch "$prefix/.complete"
    rm -rf "$build"
    sqlite_prefix="$prefix"
}

# Hunspell's library (not its programs).
hunspell_flags=(--enable-shared --disable-static --disable-nls --without-ui --without-readline
    --disable-dependency-tracking)

build_hunspell() {
    local version prefix
    version="$(source_version hunspell)"
    if library_prefix hunspell "$version" "${hunspell_flags[@]}"; then
        hunspell_prefix="$prefix"
        return 0
    fi
    local source build="$cache/build/hunspell-${prefix##*-}"
    source="$(fetch_source hunspell "$version")"
    (
        cd "$build"
        logged "$build.log" nice -n 10 "$source/configure" --host=$triplet --prefix="$prefix" \
            "${hunspell_flags[@]}" CC=$triplet-gcc-posix CXX=$triplet-g++-posix
        logged "$build.build.log" nice -n 10 make -C src/hunspell -j "$jobs"
        logged "$build.install.log" make -C src/hunspell install-strip
    )
    touch "$prefix/.complete"
    rm -rf "$build"
    hunspell_prefix="$prefix"
}

# RE2 (the checks file's regular expressions): its own CMake build, the library alone. This
# version needs no Abseil. Debian's source leaves out the generated Unicode and Perl tables;
# they are made as Debian's build makes them, from the unicode-data package (its own
# python3: Debian's six).
re2_flags=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DRE2_BUILD_TESTING=OFF -DUSEPCRE=OFF)

build_re2() {
    local version prefix
    version="$(source_version re2)"
    if library_prefix re2 "$version" "${re2_flags[@]}"; then
        re2_prefix="$prefix"
        return 0
    fi
    local source build="$cache/build/re2-${prefix##*-}" toolchain
    source="$(fetch_source re2 "$version")"
    local table
    for table in perl_groups unicode_casefold unicode_groups; do
        [ -f "$source/re2/$table.cc" ] && continue
        if [ "$table" = perl_groups ]; then
            (cd "$source" && perl re2/make_perl_groups.pl) > "$build/$table.cc"
        else
            (cd "$source" && /usr/bin/python3 "re2/make_$table.py") > "$build/$table.cc"
        fi
        mv "$build/$table.cc" "$source/re2/$table.cc"
    done
    toolchain="$(cached_toolchain)"
    logged "$build.log" nice -n 10 cmake -S "$source" -B "$build" -G Ninja "-DCMAKE_TOOLCHAIN_FILE=$toolchain" \
        "-DCMAKE_INSTALL_PREFIX=$prefix" "${re2_flags[@]}"
    logged "$build.build.log" nice -n 10 cmake --build "$build" -j "$jobs"
    logged "$build.install.log" cmake --install "$build" --strip
    touch "$prefix/.complete"
    rm -rf "$build"
    re2_prefix="$prefix"
}

build="$VORLA_ROOT/build-windows"
mingw_runtime_folders=()

# The compiler's runtime DLLs (libstdc++, libgcc_s, winpthread): looked up once the compilers
# are installed.
find_mingw_runtime() {
    local folder
    for folder in /usr/lib/gcc/$triplet/*-posix; do
        [ -f "$folder/libstdc++-6.dll" ] && mingw_runtime_folders+=("$folder")
    done
    if [ ${#mingw_runtime_folders[@]} -eq 0 ]; then
        echo "The MinGW-w64 runtime (libstdc++-6.dll in /usr/lib/gcc/$triplet/*-posix) is not installed." >&2
        return 1
    fi
    mingw_runtime_folders+=("/usr/$triplet/lib")
}

# Whether Windows itself brings a DLL: an API set (api-ms-win-*, ext-ms-*), or one of the
# system's DLLs, for each of which MinGW-w64 has an import library (kernel32.dll: libkernel32.a).
system_dll() {
    local name="${1,,}"
    [[ "$name" == api-ms-win-* || "$name" == ext-ms-* ]] || [ -f "/usr/$triplet/lib/lib${name%.dll}.a" ]
}

# Folders of the DLLs the programs load: the libraries' and the compiler's runtime.
dll_folders() {
    local prefix
    for prefix in "$qt_prefix" "$gettextpo_prefix" "$sqlite_prefix" "$hunspell_prefix" "$re2_prefix"; do
        echo "$prefix/bin"
    done
    printf '%s\n' "${mingw_runtime_folders[@]}"
}

build_programs() {
    # Qt's German texts where this Qt looks for them (the widget tests switch languages).
    mkdir -p "$qt_prefix/translations"
    cp /usr/share/qt6/translations/qtbase_de.qm "$qt_prefix/translations/"
    local prefixes
    prefixes="$qt_prefix;$gettextpo_prefix;$sqlite_prefix;$hunspell_prefix;$re2_prefix"
    # Qt's toolchain file finds Qt and the host tools (QT_HOST_PATH); it chains to ours.
    # -O2 as the Linux build: GCC 12's -O3 warns falsely in libstdc++ (-Wrestrict).
    cmake -S "$VORLA_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
        -DVORLA_WARNINGS_AS_ERRORS=ON \
        -DVORLA_BUILD_BENCH=OFF "-DCMAKE_TOOLCHAIN_FILE=$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
        "-DQT_CHAINLOAD_TOOLCHAIN_FILE=$toolchain_source" "-DVORLA_WINDOWS_PREFIXES=$prefixes" \
        -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/wine >/dev/null
    nice -n 10 cmake --build "$build" -j "$jobs"
}

# The DLLs a program or DLL loads that are ours to ship (not Windows' own), recursively. A
# DLL found nowhere stops the build with its name.
dll_closure() {
    local -A seen=()
    local queue=("$@") file name folder found
    while [ ${#queue[@]} -gt 0 ]; do
        file="${queue[0]}"
        queue=("${queue[@]:1}")
        while read -r name; do
            [ -n "${seen[$name]:-}" ] && continue
            found=""
            while read -r folder; do
                if [ -f "$folder/$name" ]; then
                    found="$folder/$name"
                    break
                fi
            done < <(dll_folders)
            if [ -n "$found" ]; then
                seen[$name]="$found"
                queue+=("$found")
            elif ! system_dll "$name"; then
                echo "$name, which $(basename "$file") loads, is neither Windows' own nor in: $(dll_folders | tr '\n' ' ')" >&2
                return 1
            fi
        done < <($triplet-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
    done
    printf '%s\n' "${seen[@]}"
}

# vorla-text-editor-VERSION-windows-x64.zip: the programs with everything they load, runnable
# from any folder.
package_programs() {
    local version name folder
    version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
    name="vorla-text-editor-$version-windows-x64"
    folder="$build/package/$name"
    rm -rf "$build/package"
    mkdir -p "$folder/platforms" "$folder/styles" "$folder/translations"
    local programs=("$build/src/mainwindow/vorla-text-editor.exe" "$build/src/cli/vorla-strings.exe")
    # vorla-strings measures texts with a game's font on the offscreen platform: it shows nothing.
    local plugins=("$qt_prefix/plugins/platforms/qwindows.dll" "$qt_prefix/plugins/styles/qwindowsvistastyle.dll"
        "$qt_prefix/plugins/platforms/qoffscreen.dll")
    cp "${programs[@]}" "$folder/"
    cp "${plugins[0]}" "${plugins[2]}" "$folder/platforms/"
    cp "${plugins[1]}" "$folder/styles/"
    local dlls dll
    dlls="$(dll_closure "${programs[@]}" "${plugins[@]}")"
    while read -r dll; do
        [ -n "$dll" ] && cp "$dll" "$folder/"
    done <<< "$dlls"
    # Qt's DLLs are installed stripped; the compiler's runtime comes with its symbols.
    $triplet-strip "$folder"/*.exe
    $triplet-strip --strip-unneeded "$folder"/*.dll
    # Qt looks for its plugins and translations relative to this folder, wherever it is.
    printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' > "$folder/qt.conf"
    cp /usr/share/qt6/translations/qtbase_de.qm "$folder/translations/"
    # Debian's spelling dictionaries (each language's own files, not the other regions' links
    # to them), with their licences.
    mkdir -p "$folder/dictionaries/licences"
    find /usr/share/hunspell -maxdepth 1 -type f \( -name '*.aff' -o -name '*.dic' \) -exec cp {} "$folder/dictionaries/" \;
    local dictionary_package
    for dictionary_package in "${VORLA_DICTIONARY_PACKAGES[@]}"; do
        cp "/usr/share/doc/$dictionary_package/copyright" "$folder/dictionaries/licences/$dictionary_package.txt"
    done
    # Texts for Windows users, with Windows' line ends.
    sed 's/$/\r/' "$VORLA_ROOT/LICENSE" > "$folder/LICENSE.txt"
    sed "s/@VERSION@/$version/; s/\$/\r/" "$VORLA_ROOT/packaging/windows/README.txt" > "$folder/README.txt"
    rm -f "$build/$name.zip"
    (cd "$build/package" && zip -qr9X "../$name.zip" "$name")
    package="$build/$name.zip"
    package_folder="$folder"
    package_version="$version"
    echo "$package: $(du -k "$package" | cut -f1) KiB, $(find "$folder" -type f | wc -l) files"
}

# vorla-text-editor-VERSION-windows-x64-setup.exe beside the zip, from the same folder: NSIS
# gets the list of files to install and, for the uninstaller, to remove (nothing else).
make_installer() {
    local lists="$build/package/installer"
    mkdir -p "$lists"
    local relative folder file
    : > "$lists/files.nsh"
    while read -r folder; do
        relative="${folder#"$package_folder"}"
        echo "SetOutPath \"\$R1${relative//\//\\}\"" >> "$lists/files.nsh"
        find "$folder" -maxdepth 1 -type f | sort | while read -r file; do
            echo "File \"$file\"" >> "$lists/files.nsh"
        done
    done < <(find "$package_folder" -type d | sort)
    : > "$lists/unfiles.nsh"
    (cd "$package_folder" && find . -type f | sort) | while read -r file; do
        file="${file#./}"
        echo "Delete \"\$INSTDIR\\${file//\//\\}\"" >> "$lists/unfiles.nsh"
    done
    # Deepest folders first; a folder the user put something into stays.
    (cd "$package_folder" && find . -mindepth 1 -type d | sort -r) | while read -r folder; do
        folder="${folder#./}"
        echo "RMDir \"\$INSTDIR\\${folder//\//\\}\"" >> "$lists/unfiles.nsh"
    done
    local quad="$package_version"
    while [ "$(tr -cd . <<< "$quad" | wc -c)" -lt 3 ]; do quad="$quad.0"; done
    installer="$build/vorla-text-editor-$package_version-windows-x64-setup.exe"
    logged "$lists/makensis.log" makensis -V2 -INPUTCHARSET UTF8 "-DVERSION=$package_version" "-DVERSION_QUAD=$quad" \
        "-DPACKAGE=$package_folder" "-DFILES=$lists/files.nsh" "-DUNFILES=$lists/unfiles.nsh" \
        "-DICON=$VORLA_ROOT/packaging/windows/vorla-text-editor.ico" "-DOUTFILE=$installer" \
        "$VORLA_ROOT/packaging/windows/installer.nsi"
    echo "$installer: $(du -k "$installer" | cut -f1) KiB"
}

# Our own Wine prefix, made once (without the Mono and Gecko installers it would offer).
prepare_wine() {
    export WINEPREFIX="$cache/wine-$(installed_version wine64)"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree=;mshtml="
    if [ ! -f "$WINEPREFIX/.complete" ]; then
        rm -rf "$WINEPREFIX"
        wineboot --init >/dev/null 2>&1
        wineserver --wait
        touch "$WINEPREFIX/.complete"
    fi
    local folders=() folder
    while read -r folder; do
        folders+=("Z:${folder//\//\\}")
    done < <(dll_folders)
    WINEPATH="$(IFS=';'; echo "${folders[*]}")"
    export WINEPATH
    # English, whatever the machine's language: the tests compare the program's texts.
    export LANG=C.UTF-8 LC_ALL=C.UTF-8
}

# The Linux vorla-strings, which the Windows one is compared with (the test command has built
# it already).
linux_vorla_strings() {
    local program="$VORLA_ROOT/build/src/cli/vorla-strings"
    if [ ! -x "$program" ]; then
        vorla_install_dependencies "${VORLA_PACKAGES[@]}" >&2
        cmake -S "$VORLA_ROOT" -B "$VORLA_ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
        cmake --build "$VORLA_ROOT/build" --target vorla-strings >&2
    fi
    echo "$program"
}

test_under_wine() {
    local started=$SECONDS
    # The zip and the installer as users get them, each in a new Wine prefix.
    bash "$VORLA_ROOT/scripts/check-windows-package.sh" "$package" "$installer" "$(linux_vorla_strings)"
    echo "The zip and installer checks took $(( SECONDS - started )) s."
    started=$SECONDS
    prepare_wine
    ctest --test-dir "$build" --output-on-failure --timeout 600
    wineserver --kill || true
    echo "The suites under Wine took $(( SECONDS - started )) s."
}

# The packed editor in German under Wine, in a virtual X display with a window manager (for
# the title bar), with examples/textdb_de.def open.
take_screenshot() {
    prepare_wine
    # Wine takes the user's language from the locale, which must exist for that.
    if ! locale -a | grep -i '^de_DE\.utf-\?8$' >/dev/null; then
        sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
        locale-gen >/dev/null
    fi
    local unpacked display=:57 target="$VORLA_ROOT/docs/windows-screenshot.png"
    unpacked="$(mktemp -d)"
    unzip -q "$package" -d "$unpacked"
    cp "$VORLA_ROOT/examples/textdb_de.def" "$unpacked/"
    Xvfb $display -screen 0 1024x700x24 -nolisten tcp >/dev/null 2>&1 &
    local xvfb=$!
    sleep 2
    DISPLAY=$display openbox >/dev/null 2>&1 &
    local manager=$!
    sleep 1
    (cd "$unpacked" && WINEPATH= DISPLAY=$display LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 \
        wine ./*/vorla-text-editor.exe 'textdb_de.def' >/dev/null 2>&1 || true &)
    local waited
    for waited in $(seq 1 60); do
        DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep 'Vorla Text' >/dev/null && break
        sleep 1
    done
    sleep 5
    DISPLAY=$display xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$target"
    wineserver --kill || true
    kill $manager $xvfb 2>/dev/null || true
    rm -rf "$unpacked"
    echo "$target: $(du -k "$target" | cut -f1) KiB"
}

vorla_install_dependencies "${VORLA_WINDOWS_PACKAGES[@]}" "${VORLA_DICTIONARY_PACKAGES[@]}"
case "$mode" in
    test) vorla_install_dependencies "${VORLA_WINE_PACKAGES[@]}" ;;
    screenshot) vorla_install_dependencies "${VORLA_WINE_PACKAGES[@]}" "${VORLA_SCREENSHOT_PACKAGES[@]}" ;;
esac
mkdir -p "$cache"
ensure_source_archive
step "Libraries for Windows in $cache"
build_qtbase
build_gettextpo
build_sqlite
build_hunspell
build_re2
[ "$mode" = libs ] && exit 0

step "The programs for Windows in $build"
find_mingw_runtime
build_programs
package_programs
make_installer
if [ "$mode" = screenshot ]; then
    step "The screenshot under Wine"
    take_screenshot
    exit 0
fi
[ "$mode" = test ] || exit 0

step "The tests under Wine"
test_under_wine
