#!/usr/bin/env bash
# Builds the Debian package from build/ and checks what it holds and needs.
set -euo pipefail
cd "$(dirname "$0")/../build"
rm -f vorla-text-editor_*.deb
cpack -G DEB > cpack.log 2>&1
package="$(ls vorla-text-editor_*.deb)"
contents="$(dpkg-deb -c "$package")"
for expected in \
    ./usr/bin/vorla-text-editor \
    ./usr/bin/vorla-strings \
    ./usr/share/applications/vorla-text-editor.desktop \
    ./usr/share/mime/packages/vorla-text-editor.xml \
    ./usr/share/metainfo/invalid.vorla_text_editor.VorlaTextEditor.metainfo.xml \
    ./usr/share/man/man1/vorla-text-editor.1.gz \
    ./usr/share/man/man1/vorla-strings.1.gz \
    ./usr/share/icons/hicolor/scalable/apps/vorla-text-editor.svg \
    ./usr/share/icons/hicolor/48x48/apps/vorla-text-editor.png; do
    if ! grep -q " $expected\$" <<<"$contents"; then
        echo "The package lacks $expected" >&2
        exit 1
    fi
done
if grep -qE '/(bench|tests?)/|vorla_(bench|test|fuzz)' <<<"$contents"; then
    echo "The package holds test or benchmark files" >&2
    exit 1
fi
depends="$(dpkg-deb -f "$package" Depends)"
for library in libqt6widgets6 libgettextpo0 libsqlite3-0 libhunspell libre2-9; do
    if ! grep -q "$library" <<<"$depends"; then
        echo "The package does not depend on $library: $depends" >&2
        exit 1
    fi
done
appstreamcli validate --no-net ../data/invalid.vorla_text_editor.VorlaTextEditor.metainfo.xml > /dev/null
echo "$package: $(wc -l <<<"$contents") entries; Depends: $depends"
