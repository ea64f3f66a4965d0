#!/usr/bin/env bash
# Takes the screenshots of the translator's workbench in docs/: the window translating a
# Polish file beside its English reference (a multi-line entry current, the search bar
# filtering, the progress in the status bar), in German and in English, on a virtual
# display with a window manager, so that the window's frame shows too; and the translation
# memory's suggestions with a word the dictionary doesn't know underlined and the glossary's
# terms of the entry (English).
#   bash scripts/workbench-screenshots.sh [DISPLAY_NUMBER]   (default 91)
# Needs Xvfb, openbox and ImageMagick's import, and a build in build/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
number="${1:-91}"
tool="$root/build/tests/vorla_screenshot"
[ -x "$tool" ] || { echo "build vorla_screenshot first (cmake --build build --target vorla_screenshot)" >&2; exit 1; }
for program in Xvfb openbox import; do
    command -v "$program" >/dev/null || { echo "$program is missing" >&2; exit 1; }
done

Xvfb ":$number" -screen 0 800x600x24 -nolisten tcp &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$number" ] && break; sleep 0.1; done
DISPLAY=":$number" openbox &
openbox=$!
trap 'kill "$openbox" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT
sleep 1

for language in de en; do
    case "$language" in
        de) locale=de_DE.UTF-8 ;;
        en) locale=en_US.UTF-8 ;;
    esac
    window="$(mktemp --suffix=.png)"
    # The window stays on the screen for four seconds; the screen is taken after two.
    DISPLAY=":$number" LANG="$locale" LC_ALL= "$tool" --workbench "$window" 4 &
    shown=$!
    sleep 2.5
    DISPLAY=":$number" import -window root "$root/docs/workbench-$language.png"
    wait "$shown"
    rm -f "$window"
done
window="$(mktemp --suffix=.png)"
DISPLAY=":$number" LANG=en_US.UTF-8 LC_ALL= "$tool" --suggestions "$window" 4 &
shown=$!
sleep 2.5
DISPLAY=":$number" import -window root "$root/docs/suggestions.png"
wait "$shown"
rm -f "$window"
echo "docs/workbench-de.png, docs/workbench-en.png and docs/suggestions.png written"
