#!/bin/bash
# manpages.sh DOCDIR: every manual page lints clean with mandoc and renders
# without a warning through man(1), the way lintian checks it, and its
# quotes come out whole from both mandoc and groff: no quote opened inside
# another ('‘USA, ‘UK’’), none doubled.
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
need mandoc man groff
doc=$1

for page in "$doc"/*.1; do
    name=$(basename "$page")
    # mandoc looks up cross references among the installed pages only; a
    # reference to a page of this package counts as found when the page is
    # here.
    lint=$(mandoc -T lint "$page" 2>&1)
    status=$?
    unresolved=$(printf '%s\n' "$lint" | grep -v '^$' | while IFS= read -r line; do
        if [[ $line =~ referenced\ manual\ not\ found:\ Xr\ ([^ ]+)\ ([0-9]) ]] &&
            [ -f "$doc/${BASH_REMATCH[1]}.${BASH_REMATCH[2]}" ]; then
            continue
        fi
        printf '%s\n' "$line"
    done)
    if [ -n "$unresolved" ]; then
        fail "mandoc -T lint $name:"
        printf '%s\n' "$unresolved"
    elif [ "$status" -gt 1 ]; then
        fail "mandoc -T lint $name exited $status"
    fi

    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        fail "man --warnings $name:"
        printf '%s\n' "$warnings"
    fi

    for renderer in "mandoc -T utf8" "groff -k -mandoc -Tutf8"; do
        # The page as one line, without the overstriking of bold and
        # underlined letters.
        text=$(LC_ALL=C.UTF-8 $renderer "$page" 2>/dev/null | sed 's/.\x08//g' | tr '\n' ' ')
        broken=$(printf '%s\n' "$text" | grep -o "‘[^’]*‘\|’’\|‘‘" | head -3)
        [ -z "$broken" ] || fail "$renderer $name: broken quotes: $broken"
    done

    # The page's title must be its file name, or man(1) files it wrongly.
    title=$(sed -n 's/^\.Dt \([^ ]*\) \([0-9]\).*/\1.\2/p' "$page" | tr 'A-Z' 'a-z')
    [ "$title" = "$name" ] || fail "$name is titled '$title'"
done
finish
