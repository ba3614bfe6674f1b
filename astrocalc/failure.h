// failure: the one-line message that ends a run of the calculator, the
// notes that go with a listing, and the quoting of words in both.
//
// A check that finds a fault fills the message and returns false; its
// caller may put the place of the fault in front and passes it up; main
// prints it on standard error and exits with status 1.  Notes are gathered
// while the chart is read and printed only when the listing follows.
#pragma once

#include <cstddef>
#include <string_view>

namespace astrocalc {

struct Failure {
    char text[1024] = {};
    // A switch that Astrolog 5.40 does not know, or a value out of range:
    // inside a settings file this costs only the rest of its line.
    bool skippable = false;
};

// Fills `failure` with the formatted message and returns false, so that a
// check can end with `return fail(failure, ...)`.
[[gnu::format(printf, 2, 3)]] bool fail(Failure& failure, const char* format, ...);

// Puts "`where`: " in front of the message already held, and returns false.
bool fail_at(Failure& failure, const char* where);

// As fail, for a fault that a settings file may skip.
[[gnu::format(printf, 2, 3)]] bool fail_skippable(Failure& failure, const char* format, ...);

// A word or file name as a message shows it: at most 60 bytes, cut between
// two characters of UTF-8 (then "..."), every control character and DEL
// written as \xNN, so that a NUL, a tab or
// a line end in the word can be seen and the message stays one line.
struct Shown {
    char text[4 * 60 + 4] = {};
};
Shown shown(std::string_view word);

// The notes of a run, one line each, in the order they were made.  A note
// is kept whole or not at all: once one does not fit, it and every later
// one are only counted.
struct Notes {
    char text[8192] = {};
    std::size_t length = 0;
    int left_out = 0;
};
[[gnu::format(printf, 2, 3)]] void note(Notes& notes, const char* format, ...);

}  // namespace astrocalc
