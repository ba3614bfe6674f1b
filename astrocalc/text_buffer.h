// text_buffer: texts and numbers appended to a fixed buffer, each in the
// form a listing column takes: a text as it is, an integer right-aligned
// in its width with blanks or zeros, a number with a fixed count of
// decimals.  The numbers come out as printf writes "%*d", "%0*d" and
// "%*.*f": a value wider than its room takes the room it needs, a minus
// sign stands before the zeros, and the decimals are rounded correctly
// (a tie to the even digit), -0.0 written "-0.000".
//
// What does not fit is not written, and the buffer is marked full: its
// owner checks once at the end instead of after every piece.
#pragma once

#include <cstddef>
#include <string_view>

namespace astrocalc {

struct TextBuffer {
    char* text;            // the first `capacity` bytes are the room
    std::size_t capacity;
    std::size_t length = 0;
    bool full = false;     // something did not fit, and all after it was left out
};

void put(TextBuffer& out, std::string_view text);
void put(TextBuffer& out, char c);
void put_blanks(TextBuffer& out, std::size_t count);

// "%*d" with `pad` ' ', "%0*d" with `pad` '0'.
void put_integer(TextBuffer& out, int value, std::size_t width, char pad = ' ');

// "%*.*f".
void put_fixed(TextBuffer& out, double value, std::size_t width, int precision);

}  // namespace astrocalc
