// fixed_out: the general way of writing a number with a fixed count of
// decimals, for a value of any magnitude.
#include "fixed_out.h"

namespace {

// Writes the `count` digits of `value` (less than 10 to the `count`)
// backwards, ending at `end`, and returns where they begin.  Unsigned is 32
// bits wide wherever the value allows, where a division by a constant is
// cheaper.
template <typename Unsigned>
char* digits_before(char* end, Unsigned value, std::size_t count)
{
    for (; count >= 2; count -= 2) {
        Unsigned pair = value % 100 * 2;
        value /= 100;
        end -= 2;
        std::memcpy(end, digit_pairs.data() + pair, 2);
    }
    if (count == 1)
        *--end = static_cast<char>('0' + value);
    return end;
}

// The number of decimal digits of `value`, at least `least` (1 to 4).
std::size_t digit_count(unsigned long long value, std::size_t least)
{
    constexpr unsigned long long powers[] = {1, 10, 100, 1000, 10000};
    std::size_t count = least;
    for (unsigned long long power = powers[least]; count < 20 && value >= power; power *= 10)
        ++count;
    return count;
}

}  // namespace

// The digits are counted first and then written backwards in place.
template <int Decimals>
char* write_fixed_general(char* at, double value)
{
    static_assert(Decimals == 2 || Decimals == 3);
    constexpr unsigned scale = Decimals == 2 ? 100 : 1000;
    long long scaled = round_half_away(value * scale);
    unsigned long long magnitude = scaled < 0 ? 0ULL - static_cast<unsigned long long>(scaled)
                                              : static_cast<unsigned long long>(scaled);
    // The digits of the magnitude: the decimals and at least one before
    // the point.
    std::size_t digits = digit_count(magnitude, Decimals + 1);
    std::size_t length = (scaled < 0 ? 1 : 0) + digits + 1;
    char* end = at + length;
    char* first;
    if (magnitude <= 0xffffffffULL) {
        auto small = static_cast<std::uint32_t>(magnitude);
        first = digits_before(end, small % scale, Decimals);
        *--first = '.';
        first = digits_before(first, small / scale, digits - Decimals);
    } else {
        first = digits_before(end, magnitude % scale, Decimals);
        *--first = '.';
        first = digits_before(first, magnitude / scale, digits - Decimals);
    }
    if (scaled < 0)
        *--first = '-';
    return end;
}

template char* write_fixed_general<2>(char* at, double value);
template char* write_fixed_general<3>(char* at, double value);
