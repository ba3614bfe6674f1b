// fold: one character of UTF-8 at a time, through a table of the Latin
// letters with marks; a name's key from its folded form, word by word.
#include "fold.h"

#include <cstdint>

namespace chart {

namespace {

// The plain letters of each Latin letter with a mark, capitals kept as
// capitals (the caller makes them small when it folds case); "" where a
// code point has none (a letter of its own such as ezh, or no letter).
// Latin-1 Supplement, Latin Extended-A and -B: U+00C0 to U+024F, one entry per code point.
constexpr const char* latin[] = {
    /* 00C0 */ "A", "A", "A", "A", "A", "A", "AE", "C",
    /* 00C8 */ "E", "E", "E", "E", "I", "I", "I", "I",
    /* 00D0 */ "D", "N", "O", "O", "O", "O", "O", "",
    /* 00D8 */ "O", "U", "U", "U", "U", "Y", "TH", "ss",
    /* 00E0 */ "a", "a", "a", "a", "a", "a", "ae", "c",
    /* 00E8 */ "e", "e", "e", "e", "i", "i", "i", "i",
    /* 00F0 */ "d", "n", "o", "o", "o", "o", "o", "",
    /* 00F8 */ "o", "u", "u", "u", "u", "y", "th", "y",
    /* 0100 */ "A", "a", "A", "a", "A", "a", "C", "c",
    /* 0108 */ "C", "c", "C", "c", "C", "c", "D", "d",
    /* 0110 */ "D", "d", "E", "e", "E", "e", "E", "e",
    /* 0118 */ "E", "e", "E", "e", "G", "g", "G", "g",
    /* 0120 */ "G", "g", "G", "g", "H", "h", "H", "h",
    /* 0128 */ "I", "i", "I", "i", "I", "i", "I", "i",
    /* 0130 */ "I", "i", "IJ", "ij", "J", "j", "K", "k",
    /* 0138 */ "k", "L", "l", "L", "l", "L", "l", "L",
    /* 0140 */ "l", "L", "l", "N", "n", "N", "n", "N",
    /* 0148 */ "n", "n", "N", "n", "O", "o", "O", "o",
    /* 0150 */ "O", "o", "OE", "oe", "R", "r", "R", "r",
    /* 0158 */ "R", "r", "S", "s", "S", "s", "S", "s",
    /* 0160 */ "S", "s", "T", "t", "T", "t", "T", "t",
    /* 0168 */ "U", "u", "U", "u", "U", "u", "U", "u",
    /* 0170 */ "U", "u", "U", "u", "W", "w", "Y", "y",
    /* 0178 */ "Y", "Z", "z", "Z", "z", "Z", "z", "s",
    /* 0180 */ "b", "B", "B", "b", "", "", "", "C",
    /* 0188 */ "c", "D", "D", "D", "d", "", "E", "E",
    /* 0190 */ "", "F", "f", "G", "", "", "", "I",
    /* 0198 */ "K", "k", "l", "", "", "N", "n", "O",
    /* 01A0 */ "O", "o", "", "", "P", "p", "", "",
    /* 01A8 */ "", "", "", "t", "T", "t", "T", "U",
    /* 01B0 */ "u", "", "V", "Y", "y", "Z", "z", "",
    /* 01B8 */ "", "", "", "", "", "", "", "",
    /* 01C0 */ "", "", "", "", "DZ", "Dz", "dz", "LJ",
    /* 01C8 */ "Lj", "lj", "NJ", "Nj", "nj", "A", "a", "I",
    /* 01D0 */ "i", "O", "o", "U", "u", "U", "u", "U",
    /* 01D8 */ "u", "U", "u", "U", "u", "e", "A", "a",
    /* 01E0 */ "A", "a", "AE", "ae", "G", "g", "G", "g",
    /* 01E8 */ "K", "k", "O", "o", "O", "o", "", "",
    /* 01F0 */ "j", "DZ", "Dz", "dz", "G", "g", "", "",
    /* 01F8 */ "N", "n", "A", "a", "AE", "ae", "O", "o",
    /* 0200 */ "A", "a", "A", "a", "E", "e", "E", "e",
    /* 0208 */ "I", "i", "I", "i", "O", "o", "O", "o",
    /* 0210 */ "R", "r", "R", "r", "U", "u", "U", "u",
    /* 0218 */ "S", "s", "T", "t", "", "", "H", "h",
    /* 0220 */ "N", "d", "", "", "Z", "z", "A", "a",
    /* 0228 */ "E", "e", "O", "o", "O", "o", "O", "o",
    /* 0230 */ "O", "o", "Y", "y", "l", "n", "t", "j",
    /* 0238 */ "", "", "A", "C", "c", "L", "T", "s",
    /* 0240 */ "z", "", "", "B", "U", "", "E", "e",
    /* 0248 */ "J", "j", "", "q", "R", "r", "Y", "y",
};
// Latin Extended Additional: U+1E00 to U+1EFF, one entry per code point.
constexpr const char* latin_additional[] = {
    /* 1E00 */ "A", "a", "B", "b", "B", "b", "B", "b",
    /* 1E08 */ "C", "c", "D", "d", "D", "d", "D", "d",
    /* 1E10 */ "D", "d", "D", "d", "E", "e", "E", "e",
    /* 1E18 */ "E", "e", "E", "e", "E", "e", "F", "f",
    /* 1E20 */ "G", "g", "H", "h", "H", "h", "H", "h",
    /* 1E28 */ "H", "h", "H", "h", "I", "i", "I", "i",
    /* 1E30 */ "K", "k", "K", "k", "K", "k", "L", "l",
    /* 1E38 */ "L", "l", "L", "l", "L", "l", "M", "m",
    /* 1E40 */ "M", "m", "M", "m", "N", "n", "N", "n",
    /* 1E48 */ "N", "n", "N", "n", "O", "o", "O", "o",
    /* 1E50 */ "O", "o", "O", "o", "P", "p", "P", "p",
    /* 1E58 */ "R", "r", "R", "r", "R", "r", "R", "r",
    /* 1E60 */ "S", "s", "S", "s", "S", "s", "S", "s",
    /* 1E68 */ "S", "s", "T", "t", "T", "t", "T", "t",
    /* 1E70 */ "T", "t", "U", "u", "U", "u", "U", "u",
    /* 1E78 */ "U", "u", "U", "u", "V", "v", "V", "v",
    /* 1E80 */ "W", "w", "W", "w", "W", "w", "W", "w",
    /* 1E88 */ "W", "w", "X", "x", "X", "x", "Y", "y",
    /* 1E90 */ "Z", "z", "Z", "z", "Z", "z", "h", "t",
    /* 1E98 */ "w", "y", "a", "s", "s", "s", "SS", "",
    /* 1EA0 */ "A", "a", "A", "a", "A", "a", "A", "a",
    /* 1EA8 */ "A", "a", "A", "a", "A", "a", "A", "a",
    /* 1EB0 */ "A", "a", "A", "a", "A", "a", "A", "a",
    /* 1EB8 */ "E", "e", "E", "e", "E", "e", "E", "e",
    /* 1EC0 */ "E", "e", "E", "e", "E", "e", "E", "e",
    /* 1EC8 */ "I", "i", "I", "i", "O", "o", "O", "o",
    /* 1ED0 */ "O", "o", "O", "o", "O", "o", "O", "o",
    /* 1ED8 */ "O", "o", "O", "o", "O", "o", "O", "o",
    /* 1EE0 */ "O", "o", "O", "o", "U", "u", "U", "u",
    /* 1EE8 */ "U", "u", "U", "u", "U", "u", "U", "u",
    /* 1EF0 */ "U", "u", "Y", "y", "Y", "y", "Y", "y",
    /* 1EF8 */ "Y", "y", "", "", "", "", "Y", "y",
};

// The plain letters of code point `c`, or nothing when it has none.
std::string_view plain_of(std::uint32_t c)
{
    constexpr std::uint32_t latin_first = 0x00C0;
    constexpr std::uint32_t additional_first = 0x1E00;
    constexpr std::size_t latin_count = sizeof latin / sizeof latin[0];
    constexpr std::size_t additional_count = sizeof latin_additional / sizeof latin_additional[0];
    if (c >= latin_first && c - latin_first < latin_count)
        return latin[c - latin_first];
    if (c >= additional_first && c - additional_first < additional_count)
        return latin_additional[c - additional_first];
    if (c == 0x0259)  // the small schwa, among the phonetic letters
        return "e";
    return {};
}

void encode(std::uint32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// An ASCII character folded: small letters, and the grave accent as the
// apostrophe it stands for in a name.
char fold_ascii(char c)
{
    return c == '`' ? '\'' : lower(c);
}

// The marks that stand for an apostrophe in names: the left and right
// single quotation marks and the modifier letters apostrophe and turned
// comma (the okina).
bool apostrophe(std::uint32_t c)
{
    return c == 0x2018 || c == 0x2019 || c == 0x02BC || c == 0x02BB;
}

// The letters written out as people type them without the marks, where
// that differs from the plain letter: ä ö ü as ae oe ue, å as aa, ø as oe.
std::string_view written_out(std::uint32_t c)
{
    switch (c) {
    case 0x00C4: case 0x00E4: return "ae";
    case 0x00D6: case 0x00F6: case 0x00D8: case 0x00F8: return "oe";
    case 0x00DC: case 0x00FC: return "ue";
    case 0x00C5: case 0x00E5: return "aa";
    default: return {};
    }
}

// The folded form of the character at text[at], appended to `out`; with
// `spelled`, the letters of written_out instead of the plain ones.
void fold_one(std::string_view text, std::size_t at, std::size_t& length, std::string& out,
              bool spelled = false)
{
    std::uint32_t c = decode(text, at, length);
    if (c < 0x80) {
        out += fold_ascii(static_cast<char>(c));
        return;
    }
    if (c == no_character) {
        // A byte that begins no well-formed character: the replacement
        // character, so that the folded text is well-formed and folds to
        // itself (the byte kept could join its neighbours into a letter).
        out += "\xEF\xBF\xBD";
        return;
    }
    if (c >= 0x0300 && c <= 0x036F) {  // combining accents
        // A diaeresis or ring written as a mark of its own spells out as
        // the letter does in one character.
        char last = out.empty() ? ' ' : out.back();
        if (spelled && c == 0x0308 && (last == 'a' || last == 'o' || last == 'u'))
            out += 'e';
        else if (spelled && c == 0x030A && last == 'a')
            out += 'a';
        return;
    }
    if (apostrophe(c)) {
        out += '\'';
        return;
    }
    std::string_view plain = spelled ? written_out(c) : std::string_view();
    if (plain.empty())
        plain = plain_of(c);
    if (!plain.empty()) {
        for (char p : plain)
            out += lower(p);
        return;
    }
    if ((c >= 0x0391 && c <= 0x03A9) || (c >= 0x0410 && c <= 0x042F))
        c += 0x20;
    else if (c >= 0x0400 && c <= 0x040F)
        c += 0x50;
    encode(c, out);
}

// The words that people shorten, each with its short forms.
struct Word {
    std::string_view whole;
    std::string_view shorts[2];
};
constexpr Word shortened[] = {
    {"saint", {"st", "st."}},
    {"sainte", {"ste", "ste."}},
    {"mount", {"mt", "mt."}},
    {"fort", {"ft", "ft."}},
};

void add_word(std::string_view word, std::string& out)
{
    for (const Word& w : shortened) {
        if (word == w.shorts[0] || word == w.shorts[1]) {
            out += w.whole;
            return;
        }
    }
    out += word;
}

}  // namespace

std::uint32_t decode(std::string_view text, std::size_t at, std::size_t& length)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    length = 1;
    if (lead < 0x80)
        return lead;
    // A continuation byte, or the lead of five bytes or more, begins no
    // character.
    if (lead < 0xC0 || lead >= 0xF8)
        return no_character;
    std::size_t count = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (at + count > text.size())
        return no_character;
    std::uint32_t c = lead & (0x7F >> count);
    for (std::size_t i = 1; i < count; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return no_character;
        c = c << 6 | (byte(at + i) & 0x3F);
    }
    // Only the shortest form of a character is one: an overlong form such
    // as C0 8A would otherwise pass for a line end or a quote, and
    // surrogates and values beyond U+10FFFF are no characters at all.
    // The least values of characters of two, three and four bytes:
    static constexpr std::uint32_t shortest[] = {0x80, 0x800, 0x10000};
    if (c < shortest[count - 2] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return no_character;
    length = count;
    return c;
}

std::string fold(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0, length = 0; at < text.size(); at += length)
        fold_one(text, at, length, out);
    return out;
}

bool folds_to(std::string_view text, std::string_view folded)
{
    std::string piece;
    std::size_t done = 0;
    for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
        // Plain ASCII, the common case, is compared without the buffer.
        unsigned char c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            length = 1;
            if (done >= folded.size() || folded[done] != fold_ascii(static_cast<char>(c)))
                return false;
            ++done;
            continue;
        }
        piece.clear();
        fold_one(text, at, length, piece);
        if (folded.substr(done, piece.size()) != piece)
            return false;
        done += piece.size();
    }
    return done == folded.size();
}

bool ascii_only(std::string_view text, std::string& plain)
{
    plain.clear();
    for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
        std::uint32_t c = decode(text, at, length);
        if (c < 0x80) {
            plain += static_cast<char>(c);
            continue;
        }
        if (c >= 0x0300 && c <= 0x036F)
            continue;
        std::string_view letters = c == no_character ? std::string_view() : plain_of(c);
        if (letters.empty())
            return false;
        plain += letters;
    }
    return true;
}

char key_lead(std::string_view text)
{
    if (text.empty())
        return '\0';
    std::string first;
    std::size_t length = 0;
    fold_one(text, 0, length, first);
    char lead = first.empty() ? '\0' : first[0];
    return lead == '\'' || lead == ' ' || lead == '-' ? '\0' : lead;
}

std::string name_key(std::string_view text, bool spelled)
{
    std::string folded;
    folded.reserve(text.size() + 8);
    for (std::size_t at = 0, length = 0; at < text.size(); at += length)
        fold_one(text, at, length, folded, spelled);
    // Word by word: apostrophes left out, the short forms written whole, a
    // run of blanks and hyphens one blank (people type Saint-Étienne as St
    // Etienne, Winston-Salem as Winston Salem).
    std::string key;
    key.reserve(folded.size() + 8);
    std::size_t word = 0;  // where the word being read begins in `key`
    auto end_word = [&] {
        std::string_view last = std::string_view(key).substr(word);
        if (last.size() == 2 || last.size() == 3 || last.size() == 4) {
            std::string written = std::string(last);
            key.resize(word);
            add_word(written, key);
        }
    };
    for (char c : folded) {
        if (c == '\'')
            continue;
        if (c == ' ' || c == '-') {
            end_word();
            if (!key.empty() && key.back() != ' ')
                key += ' ';
            word = key.size();
            continue;
        }
        key += c;
    }
    end_word();
    while (!key.empty() && key.back() == ' ')
        key.pop_back();
    return key;
}

}  // namespace chart
