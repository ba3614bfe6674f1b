// The numbers of the calculator's listing, written without printf, come
// out as printf writes them: widths too small for the value, minus signs
// before blanks or zeros, decimals rounded at the halves that a double
// holds exactly and at those it holds just below or above, values near 10
// where the speeds change from three decimals to two, -0.0; and what does
// not fit the buffer is left out.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "text_buffer.h"

namespace {

using astrocalc::TextBuffer;

std::string printed(const char* format, auto... values)
{
    char text[512];
    int length = std::snprintf(text, sizeof text, format, values...);
    return std::string(text, static_cast<std::size_t>(length));
}

std::string integer_text(int value, int width, char pad)
{
    char text[64];
    TextBuffer out{text, sizeof text};
    astrocalc::put_integer(out, value, static_cast<std::size_t>(width), pad);
    EXPECT_FALSE(out.full);
    return std::string(text, out.length);
}

std::string fixed_text(double value, int width, int precision)
{
    char text[512];
    TextBuffer out{text, sizeof text};
    astrocalc::put_fixed(out, value, static_cast<std::size_t>(width), precision);
    EXPECT_FALSE(out.full);
    return std::string(text, out.length);
}

TEST(ListingNumbers, IntegersAsPrintfWritesThem)
{
    const int values[] = {0,      1,     -1,     7,       -7,      42,      -42,
                          123,    -123,  1978,   -4,      -20000,  20000,   99999,
                          -99999, std::numeric_limits<int>::max(),
                          std::numeric_limits<int>::min()};
    const int widths[] = {0, 1, 2, 3, 4, 5, 12};
    for (int value : values) {
        for (int width : widths) {
            EXPECT_EQ(integer_text(value, width, ' '), printed("%*d", width, value))
                << value << " in " << width;
            EXPECT_EQ(integer_text(value, width, '0'), printed("%0*d", width, value))
                << value << " in " << width << " with zeros";
        }
    }
}

TEST(ListingNumbers, DecimalsAsPrintfWritesThem)
{
    const double tie_below_10 = std::nextafter(10.0, 0.0);
    const double values[] = {
        0.0, -0.0, 0.963, -0.963, 1.0, -1.5,
        // Halves of the last decimal that a double holds exactly: to the
        // even digit, up and down.
        0.0625, 0.1875, 0.3125, 2.5, 0.125, 0.375, 10.125, 10.375, -0.0625,
        // Halves that it holds just below or just above.
        0.0005, 0.0015, 1.0005, 2.675, 1.005, 0.9995, 9.9995, 9.9985, 13.005,
        std::nextafter(0.0625, 1.0), std::nextafter(0.0625, 0.0),
        // Near 10, where the speed's form changes, and values that round
        // over a power of ten.
        9.999, 9.9994999, 9.9996, tie_below_10, 10.0, 10.004, 10.005, 99.995, 99.994999,
        // Small values and tiny negatives that print as -0.000.
        0.00049, -0.0004, 1e-300, -1e-300, std::numeric_limits<double>::denorm_min(),
        // Wider than any width.
        123.456, 4567.891, -12345.678, 1e20, 1.7976931348623157e308,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()};
    const int widths[] = {0, 5, 6, 9};
    for (double value : values) {
        for (int precision : {2, 3}) {
            for (int width : widths) {
                EXPECT_EQ(fixed_text(value, width, precision),
                          printed("%*.*f", width, precision, value))
                    << value << " in " << width << " with " << precision << " decimals";
            }
        }
    }
}

// Each piece is written whole or not at all; once one does not fit, the
// buffer is full and nothing after it is written, even a piece that would.
TEST(ListingNumbers, WhatDoesNotFitIsLeftOutAndMarked)
{
    struct Case {
        const char* name;
        void (*write)(TextBuffer&);
        std::string kept;  // in a buffer of 6 bytes, after "ab"
        bool full;
    };
    const Case cases[] = {
        {"text that fits to the last byte", [](TextBuffer& out) { astrocalc::put(out, "cdef"); },
         "abcdef", false},
        {"text one byte too long", [](TextBuffer& out) { astrocalc::put(out, "cdefg"); }, "ab",
         true},
        {"a character in the last byte",
         [](TextBuffer& out) {
             astrocalc::put(out, "cde");
             astrocalc::put(out, 'f');
         },
         "abcdef", false},
        {"a character beyond it",
         [](TextBuffer& out) {
             astrocalc::put(out, "cdef");
             astrocalc::put(out, 'g');
         },
         "abcdef", true},
        {"blanks that fit", [](TextBuffer& out) { astrocalc::put_blanks(out, 4); }, "ab    ",
         false},
        {"blanks one too many", [](TextBuffer& out) { astrocalc::put_blanks(out, 5); }, "ab",
         true},
        {"digits that fit", [](TextBuffer& out) { astrocalc::put_integer(out, -123, 4); },
         "ab-123", false},
        {"digits one too many", [](TextBuffer& out) { astrocalc::put_integer(out, 12345, 2); },
         "ab", true},
        {"padding one too many", [](TextBuffer& out) { astrocalc::put_integer(out, 1, 5, '0'); },
         "ab", true},
        {"decimals that fit", [](TextBuffer& out) { astrocalc::put_fixed(out, 0.5, 4, 2); },
         "ab0.50", false},
        {"decimals one too many", [](TextBuffer& out) { astrocalc::put_fixed(out, 10.5, 2, 2); },
         "ab", true},
        {"decimals' padding one too many",
         [](TextBuffer& out) { astrocalc::put_fixed(out, 0.5, 5, 2); }, "ab", true},
        {"nothing after a piece that did not fit",
         [](TextBuffer& out) {
             astrocalc::put(out, "cdefg");
             astrocalc::put(out, 'c');
             astrocalc::put_blanks(out, 1);
             astrocalc::put_integer(out, 1, 1);
             astrocalc::put_fixed(out, 1.0, 1, 0);
         },
         "ab", true},
    };
    for (const Case& c : cases) {
        char text[8] = "-------";
        TextBuffer out{text, 6};
        astrocalc::put(out, "ab");
        c.write(out);
        EXPECT_EQ(std::string(text, out.length), c.kept) << c.name;
        EXPECT_EQ(out.full, c.full) << c.name;
        EXPECT_EQ(std::string(text + 6, 2), std::string("-\0", 2)) << c.name << ": beyond the room";
    }
}

}  // namespace
