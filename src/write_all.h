// write_all: the routines through which vemta, vemta-wheel and the chart
// calculator write their files: a whole text to a file descriptor, and a
// new file that is to replace another by a rename.
#pragma once

#include <cstddef>
#include <string_view>

// Writes all of `text` to `fd`, retrying short writes and writes that a
// signal interrupted; false on failure, with errno set by write().
bool write_all(int fd, std::string_view text);

// The room that open_replacement needs for the new file's name.
constexpr std::size_t replacement_name_room(std::size_t path_length)
{
    return path_length + 16;
}

// Creates a new, hidden file in the directory of `path`, to be renamed over
// `path` once it is complete (in one directory, so the rename is atomic).
// It gets the permissions of the plain file at `path`, or the usual ones
// (0666 less the umask) when there is none.  Its name goes into `created`,
// which has room for replacement_name_room(strlen(path)) bytes.  Returns
// the descriptor, or -1 with errno set.
int open_replacement(const char* path, char* created);
