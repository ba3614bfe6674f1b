// usage: what --help and -H on the command line print.
#pragma once

namespace astrocalc {

// Writes the usage on standard output; the exit status of the run: 0, or 1
// with a message on standard error when it cannot be written.
int print_usage();

}  // namespace astrocalc
