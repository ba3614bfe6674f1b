// served_read: feeding a fuzz input to code that reads a file descriptor.
//
// The harnesses are linked with -Wl,--wrap=read, so that every read() of
// the code under test comes here first.  Reads of the served descriptor
// are answered from memory, in pieces whose sizes the fuzz input chooses
// (so that every split of the data across reads gets tried), with an
// occasional EINTR on the way, and at the end either the end of the file
// or a read error.  Reads of any other descriptor go to the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct ServeOptions {
    std::uint8_t piece_seed = 0;   // chooses the sizes of the pieces
    bool error_at_end = false;     // EIO instead of the end of the file
};

// The descriptor whose reads are served.
int served_fd();

// Serves `data` from its start on the next reads of served_fd().
void serve(std::string_view data, ServeOptions options);

// The options taken from the last two bytes of a fuzz input, which are
// removed from `data`; inputs shorter than that get the defaults.
ServeOptions take_serve_options(std::string_view& data);
