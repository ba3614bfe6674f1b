// text_buffer: appending texts and numbers to a fixed buffer without
// printf.  An integer is written digit by digit; a number with decimals
// by std::to_chars straight into the free room, then moved right by the
// blanks its width asks for.
#include "text_buffer.h"

#include <charconv>
#include <cstring>
#include <system_error>

namespace astrocalc {

namespace {

char* free_room(TextBuffer& out)
{
    return out.text + out.length;
}

char* room_end(TextBuffer& out)
{
    return out.text + out.capacity;
}

// The `written` bytes at the end of the text, right-aligned in `width`
// columns by blanks before them.
void align_right(TextBuffer& out, std::size_t written, std::size_t width)
{
    std::size_t fill = width > written ? width - written : 0;
    if (fill > out.capacity - out.length - written) {
        out.full = true;
        return;
    }
    char* start = free_room(out);
    std::memmove(start + fill, start, written);
    std::memset(start, ' ', fill);
    out.length += written + fill;
}

}  // namespace

void put(TextBuffer& out, std::string_view text)
{
    if (out.full || text.size() > out.capacity - out.length) {
        out.full = true;
        return;
    }
    std::memcpy(free_room(out), text.data(), text.size());
    out.length += text.size();
}

void put(TextBuffer& out, char c)
{
    put(out, std::string_view(&c, 1));
}

void put_blanks(TextBuffer& out, std::size_t count)
{
    if (out.full || count > out.capacity - out.length) {
        out.full = true;
        return;
    }
    std::memset(free_room(out), ' ', count);
    out.length += count;
}

void put_integer(TextBuffer& out, int value, std::size_t width, char pad)
{
    // The digits from the last one on: an int has at most ten.
    char digits[10];
    std::size_t count = 0;
    unsigned magnitude =
        value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    std::size_t sign = value < 0 ? 1 : 0;
    std::size_t fill = width > sign + count ? width - sign - count : 0;
    if (out.full || sign + fill + count > out.capacity - out.length) {
        out.full = true;
        return;
    }
    char* at = free_room(out);
    if (pad != '0') {
        for (std::size_t i = 0; i < fill; ++i)
            *at++ = pad;
    }
    if (sign != 0)
        *at++ = '-';
    if (pad == '0') {
        for (std::size_t i = 0; i < fill; ++i)
            *at++ = '0';
    }
    while (count > 0)
        *at++ = digits[--count];
    out.length = static_cast<std::size_t>(at - out.text);
}

void put_fixed(TextBuffer& out, double value, std::size_t width, int precision)
{
    if (out.full)
        return;
    auto [end, error] = std::to_chars(free_room(out), room_end(out), value,
                                      std::chars_format::fixed, precision);
    if (error != std::errc()) {
        out.full = true;
        return;
    }
    align_right(out, static_cast<std::size_t>(end - free_room(out)), width);
}

}  // namespace astrocalc
