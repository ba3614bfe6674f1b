# Prints the texts that C++ sources can print: every group of string
# literals, one group per output line, its line ends written as "\037".
#
# A group is what the compiler makes of adjacent literals ("a" "b"), with
# the <cinttypes> macros between them (PRId64 and the like) standing for a
# conversion, and what a chain of std::string additions makes of them
# ("a" + name + "b" gives "a%sb").  Escapes are decoded; the bell is left
# out, since it shows as nothing.  Printf conversions (%s, %2d, %4.1f, ...)
# all become "%s" and "%%" becomes "%", so that a manual can write every
# filled-in value the same way.
#
# Comments and character literals are skipped.  Raw string literals are
# not supported: the sources do not use them.

function flush_group() {
    if (in_group)
        print normalize(group)
    in_group = 0
    group = ""
}

function normalize(text,    out, i, c, rest, m) {
    out = ""
    i = 1
    while (i <= length(text)) {
        c = substr(text, i, 1)
        if (c != "%") {
            out = out c
            i++
            continue
        }
        rest = substr(text, i)
        if (substr(rest, 2, 1) == "%") {
            out = out "%"
            i += 2
            continue
        }
        if (match(rest, /^%[-+ #0]*([0-9]+|\*)?(\.([0-9]+|\*))?(hh|h|ll|l|j|z|t|L)?[diouxXfFeEgGaAcsp]/)) {
            out = out "%s"
            i += RLENGTH
            continue
        }
        out = out "%"
        i++
    }
    gsub(/\n/, "\037", out)
    return out
}

# Decodes the escapes of one literal's body.
function unescape(body,    out, i, c, n) {
    out = ""
    for (i = 1; i <= length(body); i++) {
        c = substr(body, i, 1)
        if (c != "\\") {
            out = out c
            continue
        }
        i++
        n = substr(body, i, 1)
        if (n == "n") out = out "\n"
        else if (n == "t") out = out "\t"
        else if (n == "a") out = out ""
        else if (n == "r") out = out "\r"
        else if (n == "0") out = out ""
        else out = out n
    }
    return out
}

{ source = source $0 "\n" }

END {
    n = length(source)
    i = 1
    in_group = 0   # a group is open: literals may still be added to it
    adding = 0     # inside "+ expression +" after a literal of the group
    depth = 0      # parentheses opened since "+" began
    while (i <= n) {
        c = substr(source, i, 1)
        two = substr(source, i, 2)
        if (two == "//") {
            j = index(substr(source, i), "\n")
            i += (j ? j : n)
            continue
        }
        if (two == "/*") {
            j = index(substr(source, i + 2), "*/")
            i += (j ? j + 3 : n)
            continue
        }
        if (c == "'") {
            # A character literal, or a digit separator (1'000) that is
            # followed by a digit: skip the literal either way.
            j = i + 1
            while (j <= n && substr(source, j, 1) != "'") {
                if (substr(source, j, 1) == "\\") j++
                j++
            }
            i = j + 1
            if (in_group && !adding) flush_group()
            continue
        }
        if (c == "\"") {
            j = i + 1
            body = ""
            while (j <= n && substr(source, j, 1) != "\"") {
                if (substr(source, j, 1) == "\\") {
                    body = body substr(source, j, 2)
                    j += 2
                    continue
                }
                body = body substr(source, j, 1)
                j++
            }
            if (adding) {
                group = group "%%s"
                adding = 0
            } else if (!in_group) {
                group = ""
            }
            # "%%s" above becomes "%s" when the group is normalized; a bare
            # "%s" would be read as a conversion as well, which it is.
            group = group unescape(body)
            in_group = 1
            i = j + 1
            continue
        }
        if (c ~ /[ \t\n\r]/) {
            i++
            continue
        }
        if (!in_group) {
            i++
            continue
        }
        if (adding) {
            # Skip the expression between two additions; a separator at
            # depth 0 ends the group.
            if (c == "(" || c == "[" || c == "{") depth++
            else if ((c == ")" || c == "]" || c == "}") && depth > 0) depth--
            else if (depth == 0 && (c == ";" || c == "," || c == ")" || c == "]" || c == "}")) {
                adding = 0
                flush_group()
            }
            i++
            continue
        }
        if (c == "+") {
            adding = 1
            depth = 0
            i++
            continue
        }
        if (match(substr(source, i), /^PRI[diouxX](8|16|32|64|MAX|PTR|LEAST(8|16|32|64)|FAST(8|16|32|64))/)) {
            # The literal before ends in "%" and maybe a width; the macro
            # supplies the conversion letter.
            group = group substr(source, i + 3, 1)
            i += RLENGTH
            continue
        }
        flush_group()
        i++
    }
    flush_group()
}
