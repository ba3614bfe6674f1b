// standard_descriptors: standard input, output and error that a program was
// started without.
//
// A program started with descriptor 0, 1 or 2 closed would hand that number
// to the first file it opens, and its report or its messages would go into
// that file.  vemta, vemta-wheel and the chart calculator therefore put
// /dev/null on each closed one before they open anything.
#pragma once

struct StandardDescriptors {
    bool opened = false;         // false: /dev/null could not be put in place
    bool output_closed = false;  // descriptor 1 was closed at the start
};

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed.
StandardDescriptors reopen_closed_standard_descriptors();
