// write_all: the one routine through which vemta and the chart calculator
// write a whole text to a file descriptor.
#pragma once

#include <string_view>

// Writes all of `text` to `fd`, retrying short writes and writes that a
// signal interrupted; false on failure, with errno set by write().
bool write_all(int fd, std::string_view text);
