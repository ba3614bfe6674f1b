// utils: name tables, rounding, the help text and the text-line reader.
#include "utils.h"
#include "manual_address.h"
#include "listing_format.h"
#include "word_hash.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The first line end in bytes[0, count), or nullptr: memchr, with the
// bytes of a line of a listing (some tens) looked at sixteen at a time in
// place, since a call of memchr for each of them costs more than the
// search.
const char* find_line_end(const char* bytes, std::size_t count)
{
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i line_end = _mm_set1_epi8('\n');
    for (; count - at >= 16; at += 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, line_end)));
        if (mask != 0)
            return bytes + at + static_cast<std::size_t>(std::countr_zero(mask));
    }
#endif
    for (; at < count; ++at) {
        if (bytes[at] == '\n')
            return bytes + at;
    }
    return nullptr;
}

using listing_format::body_labels;
using listing_format::cusp_labels;
using listing_format::sign_abbreviations;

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

// A listing names a sign on nearly every line it reads.  Comparing the text
// with the abbreviations one after the other ends at a place that changes
// from line to line, which the processor cannot foresee; so the three
// letters are read as one number and looked up in a table of 32 slots.
constexpr std::size_t sign_size = 3;
static_assert(std::all_of(sign_abbreviations.begin(), sign_abbreviations.end(),
                          [](std::string_view sign) { return sign.size() == sign_size; }));

constexpr std::uint32_t packed_sign(std::string_view text)
{
    return std::uint32_t{static_cast<unsigned char>(text[0])} |
           std::uint32_t{static_cast<unsigned char>(text[1])} << 8 |
           std::uint32_t{static_cast<unsigned char>(text[2])} << 16;
}

constexpr int sign_hash_bits = 5;
constexpr std::size_t sign_slot_count = std::size_t{1} << sign_hash_bits;

constexpr std::size_t sign_slot(std::uint32_t key, std::uint32_t multiplier)
{
    return word_slot<sign_hash_bits>(key, multiplier);
}

constexpr std::uint32_t sign_multiplier = distinct_multiplier<sign_hash_bits>(sign_abbreviations, packed_sign);

// A slot's sign and its letters as one number.  An empty slot holds the
// number of three zero bytes, which name no sign either.
struct PackedSign {
    std::uint32_t key = 0;
    int sign = 0;
};

constexpr std::array<PackedSign, sign_slot_count> sign_slots = [] {
    std::array<PackedSign, sign_slot_count> slots{};
    for (std::size_t i = 0; i < sign_abbreviations.size(); ++i) {
        PackedSign& slot = slots[sign_slot(packed_sign(sign_abbreviations[i]), sign_multiplier)];
        slot.key = packed_sign(sign_abbreviations[i]);
        slot.sign = static_cast<int>(i) + 1;
    }
    return slots;
}();

}  // namespace

int zsign2number(std::string_view zsign)
{
    if (zsign.size() != sign_size)
        return 0;
    std::uint32_t key = packed_sign(zsign);
    const PackedSign& slot = sign_slots[sign_slot(key, sign_multiplier)];
    return slot.key == key ? slot.sign : 0;
}

int number2planet(std::string& planet)
{
    int n = decimal_number(planet, listing_format::body_count);
    if (n == 0)
        return 1;
    planet = body_labels[n - 1];
    return 0;
}

int number2house(std::string& house)
{
    int n = decimal_number(house, listing_format::house_count);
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

std::string printable_name(std::string_view name)
{
    std::string shown(name);
    for (char& c : shown) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127)
            c = '?';
    }
    return shown;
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
    std::printf("at %.*s\n", static_cast<int>(manual_address.size()), manual_address.data());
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

LineReader::LineReader(int fd) : fd_(fd), buffer_(new char[buffer_size]) {}

// Moves the current line (from pos_) to the front of the buffer and reads
// more behind it.  Returns false when nothing more could be read (end of
// file or error).
bool LineReader::refill()
{
    next_cr_ = next_eof_ = unknown;
    if (done_)
        return false;
    std::size_t left = end_ - pos_;
    std::memmove(buffer_.get(), buffer_.get() + pos_, left);
    pos_ = 0;
    end_ = left;
    for (;;) {
        ssize_t n = ::read(fd_, buffer_.get() + end_, buffer_size - end_);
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

// The position of the first `c` at or after `from` in the buffer, or end_.
std::size_t LineReader::find_from(std::size_t& cached, char c, std::size_t from)
{
    if (cached == unknown || cached < from) {
        const void* at = std::memchr(buffer_.get() + from, c, end_ - from);
        cached = at ? static_cast<std::size_t>(static_cast<const char*>(at) - buffer_.get()) : end_;
    }
    return cached;
}

bool LineReader::next(std::string_view& line)
{
    if (pos_ == end_ && !refill())
        return false;
    // The line is buffer_[pos_, ...); `from` is the first byte not yet
    // searched.  pos_ moves only when the line is handed out, so a refill
    // keeps the whole line in the buffer.
    std::size_t from = pos_;
    for (;;) {
        char* data = buffer_.get();
        std::size_t full = pos_ + max_line;
        std::size_t window = std::min(end_, full);
        std::size_t special = std::min(find_from(next_cr_, '\r', from),
                                       find_from(next_eof_, '\x1a', from));
        std::size_t stop = std::min(window, special);
        if (const char* lf = find_line_end(data + from, stop - from)) {
            std::size_t start = pos_;
            pos_ = static_cast<std::size_t>(lf - data) + 1;
            line = std::string_view(data + start, pos_ - start);
            return true;
        }
        if (stop < window && data[stop] == '\x1a') {
            // Ctrl-Z ends the file: nothing behind it is ever read.
            std::size_t start = pos_;
            pos_ = end_ = stop;
            done_ = true;
            line = std::string_view(data + start, stop - start);
            return stop > start;
        }
        if (stop < window) {
            // A carriage return: dropped when a line end follows, else an
            // ordinary character.
            if (stop + 1 == end_) {
                std::size_t shift = pos_;
                if (refill()) {
                    from = stop - shift;
                    continue;
                }
                from = end_;  // the last byte of the file: kept
                continue;
            }
            if (data[stop + 1] == '\n') {
                // The CR becomes the line end; the LF behind it is skipped.
                data[stop] = '\n';
                std::size_t start = pos_;
                pos_ = stop + 2;
                line = std::string_view(data + start, stop + 1 - start);
                return true;
            }
            from = stop + 1;
            continue;
        }
        if (window == full) {
            std::size_t start = pos_;
            pos_ = full;
            line = std::string_view(data + start, max_line);
            return true;
        }
        // The line goes on past the bytes read so far.
        std::size_t shift = pos_;
        if (!refill()) {
            std::size_t start = pos_;
            pos_ = end_;
            line = std::string_view(buffer_.get() + start, end_ - start);
            return end_ > start;
        }
        from = window - shift;
    }
}

bool LineReader::next_lines(std::string_view& text)
{
    if (pos_ == end_ && !refill())
        return false;
    // Up to the last line end before the next CR or Ctrl-Z, the lines are
    // the bytes as they stand; anything else is left to next().
    std::size_t special = std::min(find_from(next_cr_, '\r', pos_), find_from(next_eof_, '\x1a', pos_));
    char* data = buffer_.get();
    if (const void* lf = ::memrchr(data + pos_, '\n', special - pos_)) {
        std::size_t start = pos_;
        pos_ = static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1;
        text = std::string_view(data + start, pos_ - start);
        return true;
    }
    return next(text);
}
