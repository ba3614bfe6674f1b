# awk -f match_messages.awk TEXTS MESSAGES
#
# TEXTS: what the program can print (from literals.awk), MESSAGES: what a
# manual quotes (from manual_messages.awk); both one record per line with
# its lines joined by "\037".  A quoted message matches when its lines are
# consecutive lines of one printable text, each line compared whole (blanks
# at either end aside, runs of blanks counted as one).  Prints every quoted
# message that matches nothing and exits 1 if there is one, or if MESSAGES
# holds none at all.

function tidy(line) {
    gsub(/[ \t]+/, " ", line)
    sub(/^ /, "", line)
    sub(/ $/, "", line)
    return line
}

FNR == NR {
    count = split($0, parts, "\037")
    texts++
    size[texts] = count
    for (k = 1; k <= count; k++)
        text[texts, k] = tidy(parts[k])
    next
}

{
    quoted++
    count = split($0, want, "\037")
    found = 0
    for (t = 1; t <= texts && !found; t++) {
        for (start = 1; start + count - 1 <= size[t] && !found; start++) {
            same = 1
            for (k = 1; k <= count && same; k++)
                same = (text[t, start + k - 1] == want[k])
            found = same
        }
    }
    if (!found) {
        missing++
        gsub(/\037/, "\n    ", $0)
        print "not printed by the program:\n    " $0
    }
}

END {
    if (quoted == 0) {
        print "no quoted message found"
        exit 1
    }
    exit missing ? 1 : 0
}
