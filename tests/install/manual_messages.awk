# Prints the program messages that a manual quotes, one message per output
# line, its lines joined by "\037".
#
#   awk -v kind=html [-v class=NAME] -f manual_messages.awk page.html
#       every element with class="msg", or with the class NAME: <pre> for
#       a whole message, <code> or <span> for one line of it;
#   awk -v kind=pre -v class=NAME -f manual_messages.awk page.html
#       the text of <pre class="NAME"> as it reads, line by line: markup
#       dropped and entities decoded, nothing else changed;
#   awk -v kind=mdoc  -f manual_messages.awk page.html
#       for a manual page rendered by "mandoc -T html": the terms of the
#       lists in its DIAGNOSTICS section.
#
# In a quoted message a <var> stands for a value that the program fills
# in; it becomes "%s".  Other markup is dropped and entities are decoded.

function decode(text,    out, i, j, name, code) {
    out = ""
    while ((i = index(text, "&")) > 0) {
        out = out substr(text, 1, i - 1)
        text = substr(text, i)
        j = index(text, ";")
        name = substr(text, 2, j - 2)
        if (j == 0 || j > 10) {
            out = out "&"
            text = substr(text, 2)
            continue
        }
        text = substr(text, j + 1)
        if (name == "lt") out = out "<"
        else if (name == "gt") out = out ">"
        else if (name == "amp") out = out "&"
        else if (name == "quot") out = out "\""
        else if (name == "apos") out = out "'"
        else if (name == "nbsp") out = out " "
        else if (name ~ /^#x[0-9A-Fa-f]+$/) out = out char(hex(substr(name, 3)))
        else if (name ~ /^#[0-9]+$/) out = out char(substr(name, 2) + 0)
        else out = out "&" name ";"
    }
    return out text
}

function hex(digits,    v, k, d) {
    v = 0
    for (k = 1; k <= length(digits); k++) {
        d = index("0123456789abcdef", tolower(substr(digits, k, 1))) - 1
        v = v * 16 + d
    }
    return v
}

# ASCII only; a no-break space counts as a blank.  Anything else stays an
# entity, so that it cannot match by accident.
function char(code) {
    if (code == 160) return " "
    if (code >= 32 && code < 127) return ascii[code]
    return "&#" code ";"
}

function strip_tags(text) {
    gsub(/<[^>]*>/, "", text)
    return text
}

# One quoted message: <var> to "%s", markup away, entities decoded, then
# each line trimmed and its runs of blanks made one; empty lines dropped.
function emit(text,    parts, count, k, line, out) {
    gsub(/<var[^>]*>[^<]*<\/var>/, "%s", text)
    text = decode(strip_tags(text))
    if (kind == "mdoc")
        gsub(/\n/, " ", text)
    count = split(text, parts, "\n")
    out = ""
    for (k = 1; k <= count; k++) {
        line = parts[k]
        gsub(/[ \t]+/, " ", line)
        sub(/^ /, "", line)
        sub(/ $/, "", line)
        if (line == "")
            continue
        out = (out == "" ? line : out "\037" line)
    }
    if (out != "")
        print out
}

BEGIN {
    for (k = 32; k < 127; k++)
        ascii[k] = sprintf("%c", k)
}

{ page = page $0 "\n" }

END {
    if (kind == "pre") {
        start = index(page, "<pre class=\"" class "\">")
        if (start == 0)
            exit 1
        page = substr(page, start)
        page = substr(page, index(page, ">") + 1)
        page = substr(page, 1, index(page, "</pre>") - 1)
        # A line end right after <pre> is not part of the text.
        sub(/^\n/, "", page)
        printf "%s", decode(strip_tags(page))
    } else if (kind == "html") {
        if (class == "")
            class = "msg"
        while (match(page, "<(pre|code|span) class=\"" class "\">")) {
            tag = substr(page, RSTART + 1, index(substr(page, RSTART), " ") - 2)
            page = substr(page, RSTART + RLENGTH)
            stop = index(page, "</" tag ">")
            emit(substr(page, 1, stop - 1))
            page = substr(page, stop)
        }
    } else {
        start = index(page, "id=\"DIAGNOSTICS\"")
        if (start == 0)
            exit
        page = substr(page, start)
        stop = index(page, "</section>")
        page = substr(page, 1, stop)
        while ((start = index(page, "<dt")) > 0) {
            page = substr(page, start)
            stop = index(page, "</dt>")
            emit(substr(page, index(page, ">") + 1, stop - index(page, ">") - 1))
            page = substr(page, stop)
        }
    }
}
