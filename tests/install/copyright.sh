#!/bin/bash
# copyright.sh SOURCEDIR: doc/copyright, the Debian package's copyright file,
# is machine-readable and says the truth of the source tree.
#
#  - Its header names the format; every Files paragraph has Copyright and
#    License, and every licence that one names is set out in full.
#  - Every Files pattern matches a file of the tree, so no group is stale.
#  - The text of the AGPL in it is the file LICENSE, byte for byte, and
#    LICENSE is the text that Debian ships for the Swiss Ephemeris.
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
src=$1
copyright=$src/doc/copyright

# paragraphs: one line per paragraph, its fields' first lines joined by
# TAB (continuation lines left out).
paragraphs() {
    awk 'BEGIN { p = "" }
         /^$/ { if (p != "") print p; p = ""; next }
         /^[^ \t]/ { p = (p == "" ? $0 : p "\t" $0) }
         END { if (p != "") print p }' "$1"
}
paragraphs "$copyright" >"$scratch/paragraphs"

head -n 1 "$scratch/paragraphs" | tr '\t' '\n' |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the first paragraph does not name the format"

# The licences set out in full: a License field followed by text lines,
# in a paragraph of its own or in a Files paragraph.
set_out=$(awk '/^License: / { name = substr($0, 10); next }
               name != "" && /^ / { print name }
               { name = "" }' "$copyright" | sort -u)

grep '^Files: ' "$scratch/paragraphs" >"$scratch/files" || fail "no Files paragraph"
[ "$(head -n 1 "$scratch/files" | cut -f 1)" = "Files: *" ] || fail "the first Files paragraph is not Files: *"
while IFS= read -r paragraph; do
    files=$(printf '%s\n' "$paragraph" | tr '\t' '\n' | sed -n 's/^Files: //p')
    printf '%s\n' "$paragraph" | tr '\t' '\n' | grep -q '^Copyright: .' || fail "no Copyright for $files"
    license=$(printf '%s\n' "$paragraph" | tr '\t' '\n' | sed -n 's/^License: //p')
    if [ -z "$license" ]; then
        fail "no License for $files"
    elif ! printf '%s\n' "$set_out" | grep -qxF "$license"; then
        fail "the licence $license of $files is not set out in full"
    fi
    set -f
    for pattern in $files; do
        if [ "$pattern" != '*' ] && ! compgen -G "$src/$pattern" >/dev/null; then
            fail "Files: $pattern matches no file of the tree"
        fi
    done
    set +f
done <"$scratch/files"

# unfold FILE NAME: the text of the last paragraph of FILE that begins with
# "License: NAME", its lines unindented and "." lines empty.
unfold() {
    awk -v header="License: $2" '
        $0 == header { n = 0; inside = 1; next }
        inside && /^ / { line[++n] = ($0 == " ." ? "" : substr($0, 2)); next }
        { if (inside) { keep = n; for (k = 1; k <= n; k++) kept[k] = line[k] } inside = 0 }
        END {
            if (inside) { keep = n; for (k = 1; k <= n; k++) kept[k] = line[k] }
            for (k = 1; k <= keep; k++) print kept[k]
        }' "$1"
}

[ -f "$src/LICENSE" ] || fail "there is no LICENSE"
unfold "$copyright" AGPL-3.0+ >"$scratch/agpl"
lines=$(wc -l <"$src/LICENSE")
if ! tail -n "$lines" "$scratch/agpl" | cmp -s - "$src/LICENSE"; then
    fail "the AGPL in doc/copyright is not LICENSE:"
    diff <(tail -n "$lines" "$scratch/agpl") "$src/LICENSE" | head -n 20
fi
swe=/usr/share/doc/libswe2.0/copyright
if [ -f "$swe" ]; then
    if ! unfold "$swe" AGPL-3.0 | cmp -s - "$src/LICENSE"; then
        fail "LICENSE is not the AGPL text that Debian ships in $swe"
    fi
else
    echo "note: $swe is not installed; LICENSE is not compared with it"
fi
finish
