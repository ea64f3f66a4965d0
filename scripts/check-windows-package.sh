#!/usr/bin/env bash
# Checks the Windows zip and installer as a new Windows user gets them, under Wine:
#   scripts/check-windows-package.sh ZIP SETUP LINUX_VORLA_STRINGS
#
# 1. Every .exe and .dll in the zip finds each DLL it imports in the zip or in Windows
#    itself; both programs carry a 64-bit manifest of their own, version information, the
#    editor its icon.
# 2. The zip unpacked on drive C: of a new Wine prefix (no other DLL folder reachable):
#    vorla-strings.exe runs; its check with a checks file and a font equals the Linux
#    program's; its Polish spelling check of examples/textdb_pl.def with the
#    packed dictionaries equals the Linux program's; the editor opens its window; marked
#    portable, it keeps its settings beside itself and writes nothing to the registry or
#    the user's profile.
# 3. The installer in another new prefix, silently: files, Start menu entry, "Open with" and
#    uninstall entries; both programs run from the installed folder; installing again over it
#    works and asks to close a running editor; the uninstaller removes program and entries
#    and keeps the user's data.
set -Eeuo pipefail
trap 'echo "scripts/check-windows-package.sh: failed (exit $?) at line $LINENO: $BASH_COMMAND" >&2' ERR
[ $# -eq 3 ] || { echo "Usage: $0 ZIP SETUP LINUX_VORLA_STRINGS" >&2; exit 2; }
zip_file="$(realpath "$1")"
setup="$(realpath "$2")"
linux_strings="$(realpath "$3")"
root="$(cd "$(dirname "$0")/.." && pwd)"
triplet=x86_64-w64-mingw32
scratch="$(mktemp -d)"
display=""
cleanup() {
    [ -n "${WINEPREFIX:-}" ] && wineserver --kill 2>/dev/null || true
    [ -n "$display" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "check-windows-package: $*" >&2
    exit 1
}

# -- 1. What the files say about themselves
unzip -q "$zip_file" -d "$scratch/zip"
package_folder="$(echo "$scratch"/zip/*)"
missing=0
while read -r binary; do
    while read -r name; do
        lower="${name,,}"
        # Windows' own: its API sets, and the DLLs MinGW-w64 has import libraries for.
        if [[ "$lower" == api-ms-win-* || "$lower" == ext-ms-* ]]; then continue; fi
        if [ -f "/usr/$triplet/lib/lib${lower%.dll}.a" ]; then continue; fi
        if ! find "$package_folder" -maxdepth 1 -iname "$name" | grep . >/dev/null; then
            echo "${binary#"$package_folder"/} imports $name, which the zip lacks" >&2
            missing=1
        fi
    done < <($triplet-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p')
done < <(find "$package_folder" -iname '*.exe' -o -iname '*.dll')
[ $missing -eq 0 ] || fail "the zip misses DLLs its programs load"
echo "Every DLL the zip's programs and plugins import is in the zip or Windows' own."

for program in vorla-text-editor vorla-strings; do
    exe="$package_folder/$program.exe"
    manifest="$(wrestool -x --raw --type=24 "$exe" | tr -d '\r')"
    grep -q "name=\"VorlaTextEditor.$program\"" <<< "$manifest" || fail "$program.exe: manifest without its own identity"
    grep -q 'processorArchitecture="amd64"' <<< "$manifest" || fail "$program.exe: manifest not for amd64"
    if grep -q 'processorArchitecture="[Xx]86"' <<< "$manifest"; then fail "$program.exe: manifest names X86"; fi
    grep -q '<longPathAware[^>]*>true<' <<< "$manifest" || fail "$program.exe: manifest not longPathAware"
    grep -q '<dpiAwareness[^>]*>PerMonitorV2' <<< "$manifest" || fail "$program.exe: manifest not per-monitor DPI aware"
    version_strings="$(wrestool -x --raw --type=16 "$exe" | strings -el)"
    grep -qx 'Vorla Text Editor' <<< "$version_strings" || fail "$program.exe: no product name in its version information"
    grep -qx "$program.exe" <<< "$version_strings" || fail "$program.exe: no file name in its version information"
done
wrestool -l --type=14 "$package_folder/vorla-text-editor.exe" | grep . >/dev/null || fail "vorla-text-editor.exe has no icon"
echo "Both programs: a 64-bit manifest of their own (per-monitor DPI, long paths), version information; the editor its icon."

# -- Wine: a new prefix each, English, no DLL folder but the program's own.
new_prefix() {
    [ -n "${WINEPREFIX:-}" ] && wineserver --kill 2>/dev/null || true
    export WINEPREFIX="$scratch/$1"
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" WINEPATH=""
    export LANG=C.UTF-8 LC_ALL=C.UTF-8
    wineboot --init >/dev/null 2>&1
    wineserver --wait
    drive_c="$WINEPREFIX/drive_c"
    roaming="$(echo "$drive_c"/users/*/AppData/Roaming)"
    [ -d "$roaming" ] || roaming="$(echo "$drive_c"/users/*/"Application Data")"
}

start_display() {
    local number
    for number in $(seq 91 120); do
        [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || break
    done
    display=":$number"
    # Every Wine program of the run sees it: the first one to start Wine's desktop decides
    # whether windows can be shown at all.
    export DISPLAY="$display"
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 1 50); do
        xdpyinfo -display "$display" >/dev/null 2>&1 && return 0
        sleep 0.2
    done
    fail "Xvfb did not start on $display"
}

# Starts the editor (Windows path) with a file and waits for its window; closes it as a user
# would (WM_CLOSE, so that it writes its settings) and waits for the process to end.
run_editor() {
    local editor="$1" file="$2" title="Vorla Text"
    (cd "$(dirname "$file")" && DISPLAY="$display" wine "$editor" "$(basename "$file")" >/dev/null 2>&1 || true &)
    local waited
    for waited in $(seq 1 90); do
        DISPLAY="$display" xwininfo -root -tree 2>/dev/null | grep "$title" >/dev/null && break
        sleep 1
    done
    DISPLAY="$display" xwininfo -root -tree 2>/dev/null | grep "$title" >/dev/null || fail "the editor's window did not open ($editor)"
    sleep 2
    wine taskkill /im vorla-text-editor.exe >/dev/null 2>&1 || true
    for waited in $(seq 1 30); do
        editor_running || return 0
        sleep 1
    done
    fail "the editor did not end after its window was closed"
}

# The uninstaller returns at once from a copy of itself: wait for the folder to go.
uninstall() {
    wine "$1/uninstall.exe" /S
    for _ in $(seq 1 60); do
        [ -e "$1" ] || break
        sleep 1
    done
    wineserver --wait
    [ ! -e "$1" ] || fail "the uninstaller left $(find "$1" | head -n 5 | tr '\n' ' ')"
}

# The processes whose program (argv[0]) ends in NAME: Wine shows a Windows program by its own
# path there. (pgrep -f would find this script too, whose arguments name the same files.)
processes_of() {
    local cmdline program
    for cmdline in /proc/[0-9]*/cmdline; do
        program="$({ tr '\0' '\n' < "$cmdline"; } 2>/dev/null | head -n 1)" || continue
        if [[ "${program,,}" == *"${1,,}" ]]; then
            cmdline="${cmdline#/proc/}"
            echo "${cmdline%/cmdline}"
        fi
    done
    return 0
}

editor_running() {
    [ -n "$(processes_of /vorla-text-editor.exe)" ]
}

registry_has() {
    wine reg query "$1" >/dev/null 2>&1
}

start_display

# -- 2. The zip on drive C:
new_prefix zip-prefix
zip_home="$drive_c/Vorla Zip"
mkdir -p "$zip_home"
unzip -q "$zip_file" -d "$zip_home"
zip_folder="$(echo "$zip_home"/vorla-text-editor-*)"
version_line="$(cd "$zip_folder" && wine ./vorla-strings.exe --version | tr -d '\r')" || fail "vorla-strings.exe from the zip did not run"
[[ "$version_line" == "vorla-strings "* ]] || fail "vorla-strings.exe --version said: $version_line"
echo "From the zip in a new prefix: $version_line"

# Polish spelling: the same dictionary, the same answer as on Linux (ISO-8859-2 on both sides).
work="$drive_c/Tłumaczenia Ü"
mkdir -p "$work"
cp "$root/examples/textdb_pl.def" "$root/examples/textdb_en.def" "$work/"
linux_out="$(XDG_DATA_HOME="$scratch/linux-data" "$linux_strings" spell --code-page 1250 --dictionaries "$zip_folder/dictionaries" \
    --reference "$work/textdb_en.def" "$work/textdb_pl.def" 2>&1)"
windows_out="$(cd "$work" && wine "$zip_folder/vorla-strings.exe" spell --code-page 1250 --reference textdb_en.def \
    textdb_pl.def 2>&1 | tr -d '\r')"
if [ "$linux_out" != "$windows_out" ]; then
    diff <(echo "$linux_out") <(echo "$windows_out") >&2 || true
    fail "Polish spelling on Windows differs from Linux's (above: < Linux, > Windows)"
fi
grep -q 'pl_PL' <<< "$windows_out" || fail "vorla-strings.exe spell did not use the packed Polish dictionary: $windows_out"
echo "Polish spelling from the packed dictionaries equals Linux's: $(tail -n 1 <<< "$windows_out")"

# The checks file with a game's font, measured on the packed offscreen platform (no display
# needed) as on Linux. Its exit code is 1 for the errors found; the lines are compared.
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$work/hud.ttf"
printf '[fonts]\nhud = 16 hud.ttf\n[limits]\n* = 60 px hud\n[control-codes]\ncode = %%d\n' > "$work/vorla-checks.conf"
linux_out="$(cd "$work" && "$linux_strings" check --reference textdb_en.def textdb_pl.def 2>&1)" || true
windows_out="$(cd "$work" && DISPLAY= wine "$zip_folder/vorla-strings.exe" check --reference textdb_en.def textdb_pl.def 2>&1 |
    tr -d '\r')" || true
if [ "$linux_out" != "$windows_out" ]; then
    diff <(echo "$linux_out") <(echo "$windows_out") >&2 || true
    fail "vorla-strings.exe check differs from Linux's (above: < Linux, > Windows)"
fi
grep -q ' px of 60' <<< "$windows_out" || fail "vorla-strings.exe check measured nothing with the font: $windows_out"
rm "$work/vorla-checks.conf" "$work/hud.ttf"
echo "The checks with a game's font from the zip equal Linux's: $(tail -n 1 <<< "$windows_out")"

# Portable: settings beside the program, nothing in the registry or the profile.
touch "$zip_folder/portable"
run_editor "$zip_folder/vorla-text-editor.exe" "$work/textdb_pl.def"
settings_file="$zip_folder/data/vorla-text-editor/vorla-text-editor.ini"
[ -f "$settings_file" ] || fail "portable: no settings in the data folder beside the program"
grep -q 'textdb_pl.def' "$settings_file" || fail "portable: the settings do not remember the file opened: $(cat "$settings_file")"
if registry_has 'HKCU\Software\vorla-text-editor'; then fail "portable: the editor wrote HKCU\\Software\\vorla-text-editor"; fi
if registry_has 'HKCU\Software\QtProject'; then fail "portable: Qt wrote HKCU\\Software\\QtProject"; fi
[ ! -e "$roaming/vorla-text-editor" ] || fail "portable: the editor wrote into the profile ($roaming/vorla-text-editor)"
echo "Portable: the editor started from the zip, kept its settings in data\\ and wrote nothing to the registry or the profile."

# -- 3. The installer. Under Wine every program runs as an elevated administrator, which the
# installer takes for "Run as administrator" (for all users): /CurrentUser asks for what a
# double click gives on Windows.
new_prefix setup-prefix
wine "$setup" /S /CurrentUser || fail "the silent install failed"
installed="$(echo "$drive_c"/users/*/AppData/Local/Programs/"Vorla Text Editor")"
[ -f "$installed/vorla-text-editor.exe" ] || fail "the silent install put nothing into %LOCALAPPDATA%\\Programs\\Vorla Text Editor"
diff <(cd "$package_folder" && find . -type f | sort) \
    <(cd "$installed" && find . -type f ! -name uninstall.exe | sort) >&2 || fail "the installed files differ from the zip's"
[ -f "$installed/uninstall.exe" ] || fail "no uninstaller"
registry_has 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\VorlaTextEditor' || fail "no entry in Apps & features"
registry_has 'HKCU\Software\Classes\Applications\vorla-text-editor.exe\shell\open\command' || fail "no \"Open with\" entry"
if registry_has 'HKCU\Software\Classes\.def' && wine reg query 'HKCU\Software\Classes\.def' /ve 2>/dev/null | grep -i vorla >/dev/null; then
    fail "the installer took the .def extension over"
fi
find "$drive_c" -name 'Vorla Text Editor.lnk' | grep . >/dev/null || fail "no Start menu entry"
installed_version="$(cd "$installed" && wine ./vorla-strings.exe --version | tr -d '\r')"
[ "$installed_version" = "$version_line" ] || fail "the installed vorla-strings.exe said: $installed_version"
cp "$root/examples/textdb_de.def" "$drive_c/"
run_editor "$installed/vorla-text-editor.exe" "$drive_c/textdb_de.def"
wine reg query 'HKCU\Software\vorla-text-editor' /s 2>/dev/null | grep 'textdb_de.def' >/dev/null ||
    fail "the installed editor did not remember the file it opened"
echo "Installed per user: files, Start menu, \"Open with\", Apps & features; both programs run from there."

# An install cut short (killed while it unpacks): the earlier version still runs.
(wine "$setup" /S /CurrentUser >/dev/null 2>&1 &)
sleep 2
processes_of -windows-x64-setup.exe | xargs -r kill -9
wineserver --wait
after_kill="$(cd "$installed" && wine ./vorla-strings.exe --version | tr -d '\r')" || true
[ "$after_kill" = "$version_line" ] || fail "an install cut short left the installed programs broken: $after_kill"
echo "An install killed after 2 s left the installed version working."

# Again over the running editor: refused silently, the old one untouched; then over it.
(cd "$drive_c" && DISPLAY="$display" wine "$installed/vorla-text-editor.exe" textdb_de.def >/dev/null 2>&1 || true &)
for _ in $(seq 1 90); do
    DISPLAY="$display" xwininfo -root -tree 2>/dev/null | grep 'Vorla Text' >/dev/null && break
    sleep 1
done
if wine "$setup" /S /CurrentUser; then fail "installing over a running editor did not stop to ask"; fi
[ -f "$installed/vorla-text-editor.exe" ] || fail "a refused install removed the program"
wine taskkill /im vorla-text-editor.exe >/dev/null 2>&1 || true
for _ in $(seq 1 30); do
    editor_running || break
    sleep 1
done
mkdir -p "$roaming/vorla-text-editor"
echo "Vroom" > "$roaming/vorla-text-editor/words_pl.txt"
wine "$setup" /S /CurrentUser || fail "installing over an earlier installation failed"
[ -f "$installed/vorla-text-editor.exe" ] && [ ! -e "$installed.old" ] && [ ! -e "$installed.new" ] ||
    fail "installing over an earlier installation left it incomplete"
echo "Installing over a running editor waits for it; over a closed one it replaces the program."

uninstall "$installed"
if registry_has 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\VorlaTextEditor'; then fail "the uninstall entry stayed"; fi
if registry_has 'HKCU\Software\Classes\Applications\vorla-text-editor.exe'; then fail "the \"Open with\" entry stayed"; fi
if find "$drive_c" -name 'Vorla Text Editor.lnk' | grep . >/dev/null; then fail "the Start menu entry stayed"; fi
[ -f "$roaming/vorla-text-editor/words_pl.txt" ] || fail "the uninstaller removed the user's words"
registry_has 'HKCU\Software\vorla-text-editor' || fail "the uninstaller removed the user's settings"
echo "Uninstalled silently: program, entries and Start menu gone; the user's settings and words kept."

# For all users: Program Files and the machine's entries.
wine "$setup" /S /AllUsers || fail "the silent install for all users failed"
machine="$drive_c/Program Files/Vorla Text Editor"
[ -f "$machine/vorla-text-editor.exe" ] || fail "the install for all users put nothing into Program Files"
registry_has 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VorlaTextEditor' ||
    fail "no entry in Apps & features for all users"
uninstall "$machine"
if registry_has 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VorlaTextEditor'; then
    fail "the uninstall entry for all users stayed"
fi
echo "For all users: installed into Program Files with the machine's entries, and removed again."
echo "The Windows zip and installer passed every check."
