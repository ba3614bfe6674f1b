// utils: the small pieces every step of a run shares.
//
// The name tables that translate between the numbers of the chart tables and
// the texts of an Astrolog 5.40 listing (sign abbreviations, body labels,
// cusp labels), rounding half away from zero, the help text, and the one
// text-line reader through which every file of a run is read.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "write_all.h"  // shared with the chart calculator

// Sign number 1 (Aries) to 12 (Pisces) for a three-letter abbreviation
// ("Ari" ... "Pis", case-sensitive, whole text); 0 for any other text.
int zsign2number(std::string_view zsign);

// When `planet` holds one of the decimal texts "1" to "11", replaces it by
// the body's four-character label ("Sun ", "Moon", ... "Chir") and returns 0.
// Any other text is left as it is and the result is 1.
int number2planet(std::string& planet);

// The same for cusps: "1" to "12" become "cusp  1" ... "cusp  9",
// "cusp 10" ... "cusp 12".
int number2house(std::string& house);

// Rounds to the nearest integer, halves away from zero (2.5 gives 3, -2.5
// gives -3).  The fraction left after cutting off the whole part is compared
// with one half, nothing is added to the value, so the largest double below
// 0.5 gives 0.  Values beyond the range of long long are clamped to it; NaN
// gives 0.
long long rounded(double input);

// `name` as messages and the report show it: each byte below 32 and the
// byte 127 as '?', so that a name cannot add lines or reach the terminal
// with control sequences; every other byte (UTF-8 included) as it is.
// Files and programs are still given the name as typed.
std::string printable_name(std::string_view name);

// Prints the help text to standard output.  It ends by naming the installed
// manual, file:// and the path of vemtaman.html in the documentation
// directory of the configured installation.
void display_help();

// An owned file descriptor, closed when it goes out of scope.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    ~FileHandle() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();
    // Closes the descriptor; returns false when close() reported an error.
    bool reset();

private:
    int fd_ = -1;
};

// Opens `path` for reading.  A directory does not count as a readable file.
// Returns an invalid handle on failure.
FileHandle open_text_for_reading(const std::string& path);

// Reads a file as text lines, the way every file of a run is read: one line
// per read of at most 254 characters, so a longer line arrives as several
// pieces.  Each line keeps its line end ("\n"); a carriage return right
// before a line end is dropped; the character Ctrl-Z (code 26) ends the file.
// Any byte, NUL included, is otherwise an ordinary character.
class LineReader {
public:
    static constexpr std::size_t max_line = 254;

    // Reads from `fd`, which stays owned by the caller.
    explicit LineReader(int fd);

    // The next line, valid until the next call; false at the end of the file.
    bool next(std::string_view& line);

    // The next run of text: one or more whole lines, exactly the bytes that
    // as many calls of next() would hand out one after the other, joined.
    // For readers that take the text as it is, such as a copy.  Valid until
    // the next call; false at the end of the file.
    bool next_lines(std::string_view& text);

    // True when reading stopped at an error rather than at the end.
    bool failed() const { return failed_; }

private:
    static constexpr std::size_t buffer_size = 64 * 1024;
    static constexpr std::size_t unknown = static_cast<std::size_t>(-1);

    bool refill();
    std::size_t find_from(std::size_t& cached, char c, std::size_t from);

    int fd_;
    // Lines are handed out as views into the buffer, which is read into
    // only when the current line needs more bytes.
    std::unique_ptr<char[]> buffer_;
    std::size_t pos_ = 0;  // start of the next line
    std::size_t end_ = 0;  // end of the bytes read
    // Where the next CR and the next Ctrl-Z stand in the buffer (end_ when
    // there is none), so that the buffer is searched for them only once.
    std::size_t next_cr_ = unknown;
    std::size_t next_eof_ = unknown;
    bool done_ = false;
    bool failed_ = false;
};
