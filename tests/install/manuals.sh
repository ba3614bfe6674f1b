#!/bin/bash
# manuals.sh DOCDIR: the two HTML manuals are valid HTML, render in a text
# browser with every section the manual must have, and have no dangling
# links.
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
need tidy lynx
doc=$1

# Per manual: the headings it must show, one per line.
english='What vemta computes
Reading a report line
The command line
The two kinds of input
The configuration file vemta.sys
The bundled calculator
Using a real Astrolog 5.40
A worked example
Messages and what to do about them
Installed files'
german='Was vemta berechnet
Eine Zeile des Berichts lesen
Die Befehlszeile
Die zwei Arten von Eingabe
Die Konfigurationsdatei vemta.sys
Der mitgelieferte Rechner
Ein echtes Astrolog 5.40 verwenden
Ein durchgerechnetes Beispiel
Meldungen und was zu tun ist
Installierte Dateien'

check_manual() {
    local page=$1 headings=$2 lang=$3 name
    name=$(basename "$page")

    # HTML Tidy: exit 0 means neither errors nor warnings.
    if ! report=$(tidy -q -e "$page" 2>&1); then
        fail "tidy finds faults in $name:"
        printf '%s\n' "$report"
    fi
    grep -q "<html lang=\"$lang\">" "$page" || fail "$name does not declare lang=\"$lang\""

    local text
    if ! text=$(lynx -dump -nolist -width=80 -display_charset=utf-8 "$page"); then
        fail "lynx cannot render $name"
        return
    fi
    while IFS= read -r heading; do
        printf '%s\n' "$text" | grep -Eq "^([0-9]+\. )?$heading\$" ||
            fail "$name shows no section '$heading'"
    done <<<"$headings"
    # Markup that leaked into the text shows as tags or entities.
    if printf '%s\n' "$text" | grep -En '</?[a-z]+[ >]|&[a-z]+;|&#' >"$scratch/leak"; then
        fail "$name shows markup as text:"
        cat "$scratch/leak"
    fi

    # Every link within the page has its target; links to files name files
    # that are installed beside the page.
    local target
    for target in $(grep -o 'href="#[^"]*"' "$page" | sed 's/^href="#//; s/"$//' | sort -u); do
        grep -q "id=\"$target\"" "$page" || fail "$name links to a missing #$target"
    done
    for target in $(grep -o 'href="[^"#:]*"' "$page" | sed 's/^href="//; s/"$//' | sort -u); do
        [ -f "$doc/$target" ] || fail "$name links to a missing file $target"
    done
    local id
    for id in $(grep -o ' id="[^"]*"' "$page" | sed 's/^ id="//; s/"$//' | sort | uniq -d); do
        fail "$name has the id $id twice"
    done
}

check_manual "$doc/vemtaman.html" "$english" en
check_manual "$doc/vemta_d.html" "$german" de
finish
