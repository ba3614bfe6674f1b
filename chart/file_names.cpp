// file_names: a name made safe as a file name, letter by letter.
#include "file_names.h"

#include <cstdint>

namespace chart {

namespace {

// A code point taken as a letter in a file name: the letters of Latin-1,
// the blocks of the alphabets from Latin Extended to the Indic scripts,
// kana, the CJK ideographs and Hangul.
bool letter_beyond_ascii(std::uint32_t c)
{
    return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
           (c >= 0x370 && c <= 0x1FFF) || (c >= 0x3040 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7AF);
}

// The UTF-8 character at text[at] and its length, or 0 when malformed.
std::uint32_t character_at(std::string_view text, std::size_t at, std::size_t& length)
{
    unsigned char lead = static_cast<unsigned char>(text[at]);
    std::size_t count = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    length = 1;
    if (count == 0 || lead >= 0xF8 || at + count > text.size())
        return 0;
    std::uint32_t c = lead & (0x7F >> count);
    for (std::size_t i = 1; i < count; ++i) {
        unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        c = c << 6 | (next & 0x3F);
    }
    length = count;
    return c;
}

}  // namespace

std::string file_name_for(std::string_view name, int row)
{
    std::string out;
    for (std::size_t at = 0, length = 0; at < name.size(); at += length) {
        unsigned char c = static_cast<unsigned char>(name[at]);
        length = 1;
        if (c < 0x80) {
            bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_' || c == '.';
            out += kept ? static_cast<char>(c) : '_';
            continue;
        }
        std::uint32_t code = character_at(name, at, length);
        if (code != 0 && letter_beyond_ascii(code)) {
            // A letter cut by the length limit is dropped whole.
            if (out.size() + length > 100)
                break;
            out.append(name.substr(at, length));
        } else {
            out += '_';
        }
    }
    if (out.size() > 100)
        out.resize(100);
    if (!out.empty() && (out.front() == '.' || out.front() == '-'))
        out.front() = '_';
    if (out.empty())
        return "row-" + std::to_string(row) + ".dat";
    return out + ".dat";
}

std::string free_file_name(const std::string& name, int row, const std::set<std::string>& taken)
{
    if (!taken.contains(name))
        return name;
    const std::string stem = name.substr(0, name.size() - 4);
    for (int again = 0;; ++again) {
        std::string suffix = "-" + std::to_string(row);
        if (again > 0)
            suffix += "-" + std::to_string(again);
        std::size_t end = stem.size();
        if (end + suffix.size() > 100) {
            end = 100 - suffix.size();
            while (end > 0 && (static_cast<unsigned char>(stem[end]) & 0xC0) == 0x80)
                --end;
        }
        std::string candidate = stem.substr(0, end) + suffix + ".dat";
        if (!taken.contains(candidate))
            return candidate;
    }
}

}  // namespace chart
