// write_all: the routine through which vemta, vemta-wheel and the chart
// calculator write their files and reports: a whole text to a file
// descriptor.  A file that replaces another is made by replace_file.h.
#pragma once

#include <cstddef>
#include <string_view>

// Writes all of `text` to `fd`, retrying short writes and writes that a
// signal interrupted; false on failure, with errno set by write().
bool write_all(int fd, std::string_view text);
