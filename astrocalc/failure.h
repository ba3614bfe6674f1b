// failure: the one-line message that ends a run of the calculator.
//
// A check that finds a fault fills the message and returns false; its
// caller may put the place of the fault in front and passes it up; main
// prints it on standard error and exits with status 1.
#pragma once

namespace astrocalc {

struct Failure {
    char text[512] = {};
};

// Fills `failure` with the formatted message and returns false, so that a
// check can end with `return fail(failure, ...)`.
[[gnu::format(printf, 2, 3)]] bool fail(Failure& failure, const char* format, ...);

// Puts "`where`: " in front of the message already held, and returns false.
bool fail_at(Failure& failure, const char* where);

}  // namespace astrocalc
