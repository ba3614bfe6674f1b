// served_read: the read() wrapper behind the fuzz harnesses.
#include "served_read.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

// Answers reads of one descriptor from memory, so that the code under test meets short reads,
// interruptions and errors. serve() rewinds and reseeds one shared static state, which __wrap_read
// then advances until the data run out; other descriptors go on to __real_read. The data are only
// viewed, so they must outlive the reads.
extern "C" ssize_t __real_read(int fd, void* buf, std::size_t count);

namespace {

struct Served {
    int fd = -1;
    std::string_view data;
    std::size_t pos = 0;
    ServeOptions options;
    std::uint32_t state = 1;
};

Served& served()
{
    static Served s;
    return s;
}

std::uint32_t next_random(std::uint32_t& state)
{
    // A xorshift step: a zero state would stay zero for good.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace

int served_fd()
{
    Served& s = served();
    if (s.fd < 0) {
        s.fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (s.fd < 0)
            std::abort();
    }
    return s.fd;
}

void serve(std::string_view data, ServeOptions options)
{
    Served& s = served();
    served_fd();
    s.data = data;
    s.pos = 0;
    s.options = options;
    // The same options give the same sequence; no 8-bit seed makes this zero.
    s.state = 0x9e3779b9u ^ (options.piece_seed * 0x01000193u);
}

ServeOptions take_serve_options(std::string_view& data)
{
    ServeOptions options;
    if (data.size() < 2)
        return options;
    options.piece_seed = static_cast<std::uint8_t>(data[data.size() - 2]);
    options.error_at_end = (static_cast<std::uint8_t>(data[data.size() - 1]) & 1) != 0;
    data.remove_suffix(2);
    return options;
}

extern "C" ssize_t __wrap_read(int fd, void* buf, std::size_t count)
{
    Served& s = served();
    if (fd < 0 || fd != s.fd)
        return __real_read(fd, buf, count);
    if (count == 0)
        return 0;
    // Drawn before the end check, so EINTR can also come once the data are used up.
    std::uint32_t r = next_random(s.state);
    if ((r & 31) == 0) {
        errno = EINTR;
        return -1;
    }
    if (s.pos == s.data.size()) {
        if (s.options.error_at_end) {
            errno = EIO;
            return -1;
        }
        return 0;
    }
    // Piece sizes: mostly tiny, sometimes large, now and then all at once.
    static constexpr std::size_t limits[8] = {1, 2, 3, 7, 64, 255, 4096, 1 << 20};
    std::size_t limit = limits[(s.options.piece_seed + (r >> 8)) & 7];
    // With a limit of 3 this gives 1 to 3 bytes; the cut below never reaches 0, which would read
    // as the end.
    std::size_t piece = 1 + (r >> 12) % limit;
    piece = std::min({piece, count, s.data.size() - s.pos});
    std::memcpy(buf, s.data.data() + s.pos, piece);
    s.pos += piece;
    return static_cast<ssize_t>(piece);
}
