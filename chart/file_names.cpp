// file_names: a name made safe as a file name, letter by letter.
#include "file_names.h"

#include <cstdint>

#include "fold.h"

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

}  // namespace

std::string file_name_for(std::string_view name, int row, std::string_view unit)
{
    std::string out;
    for (std::size_t at = 0, length = 0; at < name.size(); at += length) {
        std::uint32_t c = decode(name, at, length);
        bool kept = c < 0x80 ? (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                   (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.'
                             : c != no_character && letter_beyond_ascii(c);
        // A character that the length limit would cut is dropped whole,
        // and so is everything after it.
        std::size_t bytes = kept ? length : 1;
        if (out.size() + bytes > 100)
            break;
        if (kept)
            out.append(name.substr(at, length));
        else
            out += '_';
    }
    if (!out.empty() && (out.front() == '.' || out.front() == '-'))
        out.front() = '_';
    if (out.empty())
        return std::string(unit) + "-" + std::to_string(row) + ".dat";
    return out + ".dat";
}

std::string free_file_name(const std::string& name, int row, const std::set<std::string>& taken)
{
    if (!taken.contains(name))
        return name;
    const std::string stem = name.substr(0, name.size() - 4);
    for (int again = 0;; ++again) {
        // Built by appending: GCC 12 warns, wrongly, inside "-" + string&&
        // in an optimised build.
        std::string suffix = "-";
        suffix += std::to_string(row);
        if (again > 0) {
            suffix += '-';
            suffix += std::to_string(again);
        }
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
