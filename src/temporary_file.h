// temporary_file: the file that holds the listing while a run reads it.
//
// Every run fills a file of its own: it is made under a hidden name beside
// the temporary file's name, locked, and then renamed over that name, and
// only then does the run let go of the lock of the file that stood there.
// So a calculator that outlives a killed run writes into a file that
// nobody reads any more, while runs sharing one temporary file still take
// their turns: a run waiting for the lock of the old file finds, once it
// has it, that the name stands for another file, and starts over.
//
// The temporary file's directory may be one that others can write to: what
// stands at its name is replaced only when it is a plain file of this user
// with no other name, it is never followed as a link, and the listing is
// read back from the very file that was locked and filled.
#pragma once

#include <string>

#include "utils.h"

struct TemporaryFile {
    std::string path;     // the temporary file's name
    FileHandle locked;    // open and locked from the filling to the removal
    FileHandle output;    // the same file opened once more, for Astrolog
    FileHandle reader;    // the locked file again, read from its start
    std::string failure;  // why the file could not be made, when it could not
};

// True when `path` itself, not followed as a link, is the open file `fd`.
bool is_exactly(int fd, const std::string& path);

// True when the open file `fd` is what `path` names (links followed).
bool is_named(int fd, const std::string& path);

// Makes the temporary file `path` for this run, locked (for this user
// alone: a birth chart is personal), with `temp.output` opened on it as
// well when `for_astrolog`.  Waits while another run holds the file at the
// name, and says so on standard error after a second.  Returns false, with
// the reason in `temp.failure`, when the file cannot be made; whatever
// stands at the name is then left as it is.
bool make_temporary(const std::string& path, bool for_astrolog, TemporaryFile& temp);
