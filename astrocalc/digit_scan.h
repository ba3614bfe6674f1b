// digit_scan: the small steps of reading a number from the front of a
// word, shared by the readers of 5.40's fields and of 6.x and 7.x's.
#pragma once

#include <cstddef>
#include <string_view>

namespace astrocalc::digit_scan {

inline bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

inline bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Takes one to `max_digits` decimal digits from the front of `rest`.
inline bool take_digits(std::string_view& rest, int max_digits, int& value, int& count)
{
    count = 0;
    value = 0;
    while (!rest.empty() && count < max_digits && is_digit(rest.front())) {
        value = value * 10 + (rest.front() - '0');
        rest.remove_prefix(1);
        ++count;
    }
    return count > 0;
}

// A group of sixtieths after a separator: one digit counts tens (2.5 is
// 2:50), two digits as written.
inline bool take_sixtieths(std::string_view& rest, int& value)
{
    int count = 0;
    if (!take_digits(rest, 2, value, count))
        return false;
    if (count == 1)
        value *= 10;
    return true;
}

// The number of decimal digits at the front of `text`.
inline std::size_t leading_digits(std::string_view text)
{
    std::size_t count = 0;
    while (count < text.size() && is_digit(text[count]))
        ++count;
    return count;
}

}  // namespace astrocalc::digit_scan
