// switches: the command line and the switch files it names.
//
// A switch begins with '-' or '/'; '_' and '=' begin the off and on forms
// of a toggle.  The words are read from left to right, and "-i FILE" reads
// the words of FILE at that point, so a later switch overrides an earlier
// one: a chart info file named after the settings file wins over it.
#pragma once

#include "chart.h"
#include "failure.h"

namespace astrocalc {

// Reads the arguments after the program name into `request`.  The message
// of a fault names the command line or the file where the fault is.
bool read_command_line(int count, const char* const* args, Request& request, Failure& failure);

}  // namespace astrocalc
