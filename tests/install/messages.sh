#!/bin/bash
# messages.sh SOURCEDIR VEMTA DOCDIR: the manuals agree with the program.
#
#  - Every message that a manual or manual page quotes is one the program
#    prints: its lines are lines of a text in the program's sources.
#  - Every message of the program is quoted in both manuals and in the
#    manual page, so that none goes undocumented.
#  - The help that the manuals show is the program's help, byte for byte,
#    but for the manual's address: the manuals show the Debian package's,
#    the program names the one of its build, in DOCDIR.
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
need mandoc
here=$(dirname "$0")
src=$1
vemta=$2
docdir=$3
doc=$src/doc

cat "$src"/src/*.cpp | awk -f "$here/literals.awk" >"$scratch/texts"
if [ -d "$src/astrocalc" ]; then
    cat "$src"/astrocalc/*.cpp | awk -f "$here/literals.awk" >"$scratch/calculator-texts"
fi

# quoted KIND FILE: the messages that FILE quotes.
quoted() {
    if [ "$1" = mdoc ]; then
        mandoc -T html "$2" | awk -v kind=mdoc -f "$here/manual_messages.awk"
    else
        awk -v kind=html -f "$here/manual_messages.awk" "$2"
    fi
}

# The first line of each message of vemta: the texts that begin with
# "vemta:", "vemta error:" or the two warnings, empty lines skipped.
awk -F '\037' '{
    for (k = 1; k <= NF; k++) {
        line = $k
        gsub(/^[ \t]+|[ \t]+$/, "", line)
        if (line != "") break
    }
    if (line ~ /^(vemta( error)?:|WARNING|Chiron was not found)/) print line
}' "$scratch/texts" | sed 's/[ \t][ \t]*/ /g' | sort -u >"$scratch/program-messages"
[ -s "$scratch/program-messages" ] || fail "no message found in the sources"

for entry in html:vemtaman.html html:vemta_d.html mdoc:vemta.1; do
    kind=${entry%%:*}
    file=${entry#*:}
    quoted "$kind" "$doc/$file" >"$scratch/quoted"
    if ! awk -f "$here/match_messages.awk" "$scratch/texts" "$scratch/quoted" >"$scratch/unmatched"; then
        fail "$file quotes messages that vemta does not print:"
        cat "$scratch/unmatched"
    fi
    cut -d "$(printf '\037')" -f 1 "$scratch/quoted" | sort -u >"$scratch/first-lines"
    if comm -23 "$scratch/program-messages" "$scratch/first-lines" >"$scratch/undocumented" &&
        [ -s "$scratch/undocumented" ]; then
        fail "$file does not quote these messages of vemta:"
        sed 's/^/    /' "$scratch/undocumented"
    fi
done

# The calculator's messages: those of its manual page, and those that the
# manuals quote (marked class="calcmsg").
if [ -f "$scratch/calculator-texts" ]; then
    quoted mdoc "$doc/vemta-astrolog.1" >"$scratch/quoted"
    for page in vemtaman.html vemta_d.html; do
        awk -v kind=html -v class=calcmsg -f "$here/manual_messages.awk" "$doc/$page" >>"$scratch/quoted"
    done
    if ! awk -f "$here/match_messages.awk" "$scratch/calculator-texts" "$scratch/quoted" >"$scratch/unmatched"; then
        fail "the manuals quote messages that the calculator does not print:"
        cat "$scratch/unmatched"
    fi
fi

"$vemta" --help >"$scratch/help.built" || fail "vemta --help exited $?"
built="Vemtarascope homepage at file://$docdir/vemtaman.html"
grep -qxF "$built" "$scratch/help.built" || fail "vemta --help does not name $built"
awk -v built="$built" '$0 == built { $0 = "Vemtarascope homepage at file:///usr/share/doc/vemta/vemtaman.html" } 1' \
    "$scratch/help.built" >"$scratch/help"
for page in vemtaman.html vemta_d.html; do
    if ! awk -v kind=pre -v class=help -f "$here/manual_messages.awk" "$doc/$page" >"$scratch/shown"; then
        fail "$page shows no help"
    elif ! cmp -s "$scratch/help" "$scratch/shown"; then
        fail "$page shows another help than vemta --help prints:"
        diff "$scratch/help" "$scratch/shown"
    fi
done
finish
