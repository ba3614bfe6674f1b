// switches: the command line and the switch files it names, read as
// Astrolog 5.40 reads them.
//
// A switch file begins with '@'.  Its lines hold words separated by blanks;
// a word that begins with '"' runs to the next '"'.  Every word is a switch
// unless the switch before it takes it: each switch takes a fixed or
// computed number of the following words of its own line.  A word that
// begins with ';' where a switch is expected ends the line.  The prefixes
// '-' and '/' toggle a switch's flag, '=' sets it, '_' clears it, ':' sets
// only its values; a word without a prefix toggles.  "-i FILE" reads FILE
// at that point, so a later switch overrides an earlier one.
//
// Inside a settings file (a file named astrolog.dat, and the files it
// names) a line that Astrolog 5.40 would stop at or read with another
// meaning costs only the rest of the line from that switch on and a note,
// so that the settings files of later versions work.  Everywhere else it
// is a fault.  Only the command line may have a file written (-o), and
// what the calculator cannot make counts by its final state.
#pragma once

#include "chart.h"
#include "failure.h"

namespace astrocalc {

// Reads the arguments after the program name into `request`.  The message
// of a fault names the command line or the file where the fault is.
bool read_command_line(int count, const char* const* args, Request& request, Failure& failure);

}  // namespace astrocalc
