// failure: filling and prefixing the calculator's one-line message, the
// notes, and words made visible for both.
#include "failure.h"

#include <cstdarg>
#include <cstdio>

namespace astrocalc {

namespace {

[[gnu::format(printf, 3, 0)]] bool fill(Failure& failure, bool skippable, const char* format, std::va_list args)
{
    std::vsnprintf(failure.text, sizeof failure.text, format, args);
    failure.skippable = skippable;
    return false;
}

}  // namespace

bool fail(Failure& failure, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    fill(failure, false, format, args);
    va_end(args);
    return false;
}

bool fail_skippable(Failure& failure, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    fill(failure, true, format, args);
    va_end(args);
    return false;
}

bool fail_at(Failure& failure, const char* where)
{
    Failure inner = failure;
    fail(failure, "%s: %s", where, inner.text);
    failure.skippable = inner.skippable;
    return false;
}

Shown shown(std::string_view word)
{
    constexpr std::size_t limit = 60;
    Shown result;
    std::size_t out = 0;
    std::size_t count = word.size() > limit ? limit : word.size();
    // A cut falls between characters of UTF-8, never inside one: the
    // bytes of a character after its first are 10xxxxxx.
    while (count < word.size() && count > 0 &&
           (static_cast<unsigned char>(word[count]) & 0xC0) == 0x80 && limit - count < 3)
        --count;
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char c = static_cast<unsigned char>(word[i]);
        if (c < 0x20 || c == 0x7f) {
            std::snprintf(result.text + out, 5, "\\x%02X", c);
            out += 4;
        } else {
            result.text[out++] = static_cast<char>(c);
        }
    }
    if (word.size() > limit) {
        for (int i = 0; i < 3; ++i)
            result.text[out++] = '.';
    }
    result.text[out] = '\0';
    return result;
}

void note(Notes& notes, const char* format, ...)
{
    if (notes.left_out > 0) {
        ++notes.left_out;
        return;
    }
    // The note, its line end and the NUL after it.
    std::size_t room = sizeof notes.text - notes.length;
    std::va_list args;
    va_start(args, format);
    int written = std::vsnprintf(notes.text + notes.length, room, format, args);
    va_end(args);
    if (written < 0 || static_cast<std::size_t>(written) + 2 > room) {
        notes.text[notes.length] = '\0';
        ++notes.left_out;
        return;
    }
    notes.length += static_cast<std::size_t>(written);
    notes.text[notes.length++] = '\n';
    notes.text[notes.length] = '\0';
}

}  // namespace astrocalc
