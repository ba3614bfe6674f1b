// failure: filling and prefixing the calculator's one-line message.
#include "failure.h"

#include <cstdarg>
#include <cstdio>

namespace astrocalc {

bool fail(Failure& failure, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(failure.text, sizeof failure.text, format, args);
    va_end(args);
    return false;
}

bool fail_at(Failure& failure, const char* where)
{
    Failure inner = failure;
    return fail(failure, "%s: %s", where, inner.text);
}

}  // namespace astrocalc
