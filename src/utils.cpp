// utils: name tables, rounding, the help text and the text-line reader.
#include "utils.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::array<std::string_view, 12> sign_abbreviations = {
    "Ari", "Tau", "Gem", "Can", "Leo", "Vir",
    "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};

constexpr std::array<std::string_view, 11> body_labels = {
    "Sun ", "Moon", "Merc", "Venu", "Mars", "Jupi",
    "Satu", "Uran", "Nept", "Plut", "Chir"};

constexpr std::array<std::string_view, 12> cusp_labels = {
    "cusp  1", "cusp  2", "cusp  3", "cusp  4", "cusp  5", "cusp  6",
    "cusp  7", "cusp  8", "cusp  9", "cusp 10", "cusp 11", "cusp 12"};

// The number 1 to `count` that `text` spells in plain decimal ("1", "10",
// never "01" or "+1"); 0 for any other text.
int decimal_number(std::string_view text, int count)
{
    for (int n = 1; n <= count; ++n) {
        if (text == std::to_string(n))
            return n;
    }
    return 0;
}

}  // namespace

int zsign2number(std::string_view zsign)
{
    for (std::size_t i = 0; i < sign_abbreviations.size(); ++i) {
        if (zsign == sign_abbreviations[i])
            return static_cast<int>(i) + 1;
    }
    return 0;
}

int number2planet(std::string& planet)
{
    int n = decimal_number(planet, 11);
    if (n == 0)
        return 1;
    planet = body_labels[n - 1];
    return 0;
}

int number2house(std::string& house)
{
    int n = decimal_number(house, 12);
    if (n == 0)
        return 1;
    house = cusp_labels[n - 1];
    return 0;
}

long long rounded(double input)
{
    constexpr double limit = 9223372036854775808.0;  // 2^63
    if (std::isnan(input))
        return 0;
    if (input >= limit)
        return std::numeric_limits<long long>::max();
    if (input <= -limit)
        return std::numeric_limits<long long>::min();
    // The whole part and the fraction of a double are both exact, so the
    // half is compared, not added, and no rounding can creep in.
    double whole = std::trunc(input);
    double fraction = input - whole;
    long long result = static_cast<long long>(whole);
    if (fraction >= 0.5)
        ++result;
    else if (fraction <= -0.5)
        --result;
    return result;
}

void display_help()
{
    std::fputs("\nVemtarascope 1.1\n****************\n", stdout);
    std::fputs("Syntax: vemta abc.xyz [--help][--echo][-e][-o [1-24]]\n\n"
               "Where abc.xyz is either the Astrolog 5.40 chart info or text output file.\n",
               stdout);
    std::fputs("The argument '--help', '-h', '-?', or '/?' displays this message.\n", stdout);
    std::fputs("If you want to see Astrolog's output, use '--echo' or '-e' as a second argument.\n",
               stdout);
    std::fputs("If you want to use a rhythm other than 7 years, use '-o' as a second argument,\n"
               "followed by the number of years (1-24)\n",
               stdout);
    std::fputs("Example: vemta abc.xyz -o 5\n", stdout);
    std::fputs("It is not possible to use '-e' or '--echo' AND '-o' together.\n", stdout);
    std::fputs("vemta needs a configuration file, vemta.sys,which needs to be set up according\n"
               "to your system.\n",
               stdout);
    std::fputs("To save the output into a file, type 'vemta abc.xyz>output.txt'.\n", stdout);
    std::fputs("---\nIf you need more information, consult the manual (vemtaman.html) or the\n"
               "Vemtarascope homepage ",
               stdout);
    std::printf("at %.*s\n", static_cast<int>(homepage.size()), homepage.data());
    std::fputs("---\nDie deutsche Anleitung findet sich in der Datei 'vemta_d.html'.\n\n", stdout);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    if (this != &other) {
        reset();
        fd_ = other.release();
    }
    return *this;
}

int FileHandle::release()
{
    int fd = fd_;
    fd_ = -1;
    return fd;
}

bool FileHandle::reset()
{
    if (fd_ < 0)
        return true;
    int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0;
}

FileHandle open_text_for_reading(const std::string& path)
{
    FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!file.valid())
        return file;
    struct stat st {};
    if (::fstat(file.get(), &st) != 0 || S_ISDIR(st.st_mode))
        return FileHandle();
    return file;
}

LineReader::LineReader(int fd) : fd_(fd), buffer_(64 * 1024, '\0')
{
    line_.reserve(max_line);
}

// Moves what is left of the buffer to its front and reads more behind it.
// Returns false when nothing more could be read (end of file or error).
bool LineReader::refill()
{
    if (done_)
        return false;
    std::size_t left = end_ - pos_;
    if (left > 0 && pos_ > 0)
        std::memmove(buffer_.data(), buffer_.data() + pos_, left);
    pos_ = 0;
    end_ = left;
    for (;;) {
        ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (n > 0) {
            end_ += static_cast<std::size_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failed_ = true;
        done_ = true;
        return false;
    }
}

bool LineReader::next(std::string_view& line)
{
    line_.clear();
    while (line_.size() < max_line) {
        if (pos_ == end_ && !refill())
            break;
        const char* data = buffer_.data();
        std::size_t start = pos_;
        std::size_t stop = std::min(end_, pos_ + (max_line - line_.size()));
        while (pos_ < stop) {
            char c = data[pos_];
            if (c == '\n' || c == '\r' || c == '\x1a')
                break;
            ++pos_;
        }
        line_.append(data + start, pos_ - start);
        if (pos_ == stop)
            continue;  // the line is full, or the buffer needs refilling

        char c = data[pos_];
        if (c == '\n') {
            line_.push_back('\n');
            ++pos_;
            break;
        }
        if (c == '\x1a') {
            // Ctrl-Z ends the file: nothing behind it is ever read.
            done_ = true;
            pos_ = end_ = 0;
            break;
        }
        // A carriage return: dropped when a line end follows, else kept.
        if (pos_ + 1 == end_ && !refill()) {
            line_.push_back('\r');
            pos_ = end_;
            continue;
        }
        if (buffer_[pos_ + 1] == '\n') {
            ++pos_;
            continue;
        }
        line_.push_back('\r');
        ++pos_;
    }
    line = line_;
    return !line_.empty();
}

bool write_all(int fd, std::string_view text)
{
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}
