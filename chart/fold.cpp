// fold: one character of UTF-8 at a time, through a table of the Latin
// letters with accents.
#include "fold.h"

#include <cstdint>

namespace chart {

namespace {

// Code points first to last (inclusive) become `plain`; capitals are kept
// as capitals here and made small by the caller when it folds case.
struct Span {
    std::uint32_t first;
    std::uint32_t last;
    const char* plain;
};

// Capitals and small letters alternate through most of Latin Extended-A,
// so each span names the letter once in each case where that is so.
constexpr Span spans[] = {
    {0x00C0, 0x00C5, "A"},  {0x00C6, 0x00C6, "AE"}, {0x00C7, 0x00C7, "C"},
    {0x00C8, 0x00CB, "E"},  {0x00CC, 0x00CF, "I"},  {0x00D0, 0x00D0, "D"},
    {0x00D1, 0x00D1, "N"},  {0x00D2, 0x00D6, "O"},  {0x00D8, 0x00D8, "O"},
    {0x00D9, 0x00DC, "U"},  {0x00DD, 0x00DD, "Y"},  {0x00DE, 0x00DE, "TH"},
    {0x00DF, 0x00DF, "ss"}, {0x00E0, 0x00E5, "a"},  {0x00E6, 0x00E6, "ae"},
    {0x00E7, 0x00E7, "c"},  {0x00E8, 0x00EB, "e"},  {0x00EC, 0x00EF, "i"},
    {0x00F0, 0x00F0, "d"},  {0x00F1, 0x00F1, "n"},  {0x00F2, 0x00F6, "o"},
    {0x00F8, 0x00F8, "o"},  {0x00F9, 0x00FC, "u"},  {0x00FD, 0x00FD, "y"},
    {0x00FE, 0x00FE, "th"}, {0x00FF, 0x00FF, "y"},  {0x0100, 0x0105, "Aa"},
    {0x0106, 0x010D, "Cc"}, {0x010E, 0x0111, "Dd"}, {0x0112, 0x011B, "Ee"},
    {0x011C, 0x0123, "Gg"}, {0x0124, 0x0127, "Hh"}, {0x0128, 0x0131, "Ii"},
    {0x0132, 0x0133, "IJij"}, {0x0134, 0x0135, "Jj"}, {0x0136, 0x0137, "Kk"},
    {0x0138, 0x0138, "k"},  {0x0139, 0x0148, "Ll"}, {0x0149, 0x0149, "n"},
    {0x014A, 0x014B, "Nn"}, {0x014C, 0x0151, "Oo"}, {0x0152, 0x0153, "OEoe"},
    {0x0154, 0x0159, "Rr"}, {0x015A, 0x0161, "Ss"}, {0x0162, 0x0167, "Tt"},
    {0x0168, 0x0173, "Uu"}, {0x0174, 0x0175, "Ww"}, {0x0176, 0x0177, "Yy"},
    {0x0178, 0x0178, "Y"},  {0x0179, 0x017E, "Zz"}, {0x017F, 0x017F, "s"},
    {0x01A0, 0x01A1, "Oo"}, {0x01AF, 0x01B0, "Uu"}, {0x01CD, 0x01CE, "Aa"},
    {0x01CF, 0x01D0, "Ii"}, {0x01D1, 0x01D2, "Oo"}, {0x01D3, 0x01DC, "Uu"},
    {0x0218, 0x0219, "Ss"}, {0x021A, 0x021B, "Tt"}, {0x1EA0, 0x1EB7, "Aa"},
    {0x1EB8, 0x1EC7, "Ee"}, {0x1EC8, 0x1ECB, "Ii"}, {0x1ECC, 0x1EE3, "Oo"},
    {0x1EE4, 0x1EF1, "Uu"}, {0x1EF2, 0x1EF9, "Yy"},
};

// The plain letters of code point `c`, or nothing when it has none.  A
// span of several code points whose letters are given in both cases ("Aa")
// alternates capital and small letter from its first code point, a
// capital; letters of two characters ("IJij", "OEoe") alternate the same
// way.
std::string_view plain_of(std::uint32_t c)
{
    for (const Span& span : spans) {
        if (c < span.first || c > span.last)
            continue;
        std::string_view plain = span.plain;
        bool alternating = span.first != span.last && plain.size() % 2 == 0;
        if (!alternating)
            return plain;
        std::size_t half = plain.size() / 2;
        bool second = (c - span.first) % 2 == 1;
        return second ? plain.substr(half) : plain.substr(0, half);
    }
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

// The folded form of the character at text[at], appended to `out`.
void fold_one(std::string_view text, std::size_t at, std::size_t& length, std::string& out)
{
    std::uint32_t c = decode(text, at, length);
    if (c < 0x80) {
        out += lower(static_cast<char>(c));
        return;
    }
    if (c == no_character) {
        // A byte that begins no well-formed character: the replacement
        // character, so that the folded text is well-formed and folds to
        // itself (the byte kept could join its neighbours into a letter).
        out += "\xEF\xBF\xBD";
        return;
    }
    if (c >= 0x0300 && c <= 0x036F)  // combining accents
        return;
    std::string_view plain = plain_of(c);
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

}  // namespace

std::uint32_t decode(std::string_view text, std::size_t at, std::size_t& length)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    length = 1;
    if (lead < 0x80)
        return lead;
    std::size_t count = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (count == 0 || at + count > text.size())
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
    static constexpr std::uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < shortest[count] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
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
            if (done >= folded.size() || folded[done] != lower(static_cast<char>(c)))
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

}  // namespace chart
