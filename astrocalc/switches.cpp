// switches: reading switches from the command line and from switch files.
//
// The switches understood:
//   -i FILE        read the switches of FILE (its first line holds "@0102")
//   -R0 N ...      list only bodies N ... (1 Sun ... 10 Pluto, 11 Chiron)
//   _b0            positions to the minute (the only precision there is)
//   -c N           house system; 0, Placidus, is the only one
//   -qb MONTH DAY YEAR TIME DST ZONE LONGITUDE LATITUDE   the chart
//   -qa MONTH DAY YEAR TIME ZONE LONGITUDE LATITUDE       the same in standard time
//   -zi NAME PLACE the chart's name and place
// '/' may stand for '-' in every one of them.
#include "switches.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "fields.h"

namespace astrocalc {

namespace {

// Limits that keep every buffer of a run fixed: a chart info file or a
// settings file is a few hundred bytes.
constexpr std::size_t file_limit = 64 * 1024;
constexpr std::size_t token_limit = 256;
constexpr std::size_t path_limit = 4096;
constexpr int nesting_limit = 4;

// The words of the command line or of one switch file, read from the front.
struct Tokens {
    const char* where = "";  // "command line" or the file's name
    std::array<std::string_view, token_limit> items;
    std::size_t count = 0;
    std::size_t next = 0;
};

bool take(Tokens& tokens, std::string_view& token)
{
    if (tokens.next == tokens.count)
        return false;
    token = tokens.items[tokens.next++];
    return true;
}

bool peek(const Tokens& tokens, std::string_view& token)
{
    if (tokens.next == tokens.count)
        return false;
    token = tokens.items[tokens.next];
    return true;
}

bool add_token(Tokens& tokens, std::string_view token, Failure& failure)
{
    if (tokens.count == token_limit)
        return fail(failure, "%s: more than %zu words", tokens.where, token_limit);
    tokens.items[tokens.count++] = token;
    return true;
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Splits the text of a switch file into words.  Words are separated by
// blanks and line ends; ';' starts a comment that runs to the end of its
// line; a word in double quotes may hold blanks and ends on its own line.
bool split_words(std::string_view text, Tokens& tokens, Failure& failure)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        char c = text[pos];
        if (is_blank(c)) {
            ++pos;
        } else if (c == ';') {
            while (pos < text.size() && text[pos] != '\n')
                ++pos;
        } else if (c == '"') {
            std::size_t start = pos + 1;
            std::size_t end = start;
            while (end < text.size() && text[end] != '"' && text[end] != '\n')
                ++end;
            if (end == text.size() || text[end] != '"')
                return fail(failure, "%s: a quoted word is not closed on its line", tokens.where);
            if (!add_token(tokens, std::string_view(text.data() + start, end - start), failure))
                return false;
            pos = end + 1;
        } else {
            std::size_t start = pos;
            while (pos < text.size() && !is_blank(text[pos]) && text[pos] != ';')
                ++pos;
            if (!add_token(tokens, std::string_view(text.data() + start, pos - start), failure))
                return false;
        }
    }
    return true;
}

// Keeps a chart's name or place for the listing.  Control characters (a
// tab, a line end, the Ctrl-Z that ends a text file for some readers) and
// '@' (the mark of a switch file) become blanks, runs of blanks shrink to
// one, blanks at both ends go, and the text is cut to text_limit bytes
// without splitting a UTF-8 character.  So the title line of a saved
// listing is always taken for a listing, and a name never holds the two
// blanks of the house system marker.
void keep_text(std::string_view text, char (&kept)[text_limit + 1])
{
    std::size_t length = 0;
    bool blank_pending = false;
    for (char raw : text) {
        unsigned char u = static_cast<unsigned char>(raw);
        bool blank = u < 0x20 || u == 0x7f || raw == ' ' || raw == '@';
        if (blank) {
            blank_pending = length > 0;
            continue;
        }
        std::size_t needed = blank_pending ? 2 : 1;
        if (length + needed > text_limit)
            break;
        if (blank_pending)
            kept[length++] = ' ';
        blank_pending = false;
        kept[length++] = raw;
    }
    // A cut may have left the first bytes of a character: drop them.
    std::size_t end = length;
    while (end > 0 && (static_cast<unsigned char>(kept[end - 1]) & 0xC0) == 0x80)
        --end;
    if (end > 0 && static_cast<unsigned char>(kept[end - 1]) >= 0xC0) {
        unsigned char lead = static_cast<unsigned char>(kept[end - 1]);
        std::size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (length - (end - 1) < size)
            length = end - 1;
    }
    while (length > 0 && kept[length - 1] == ' ')
        --length;
    kept[length] = '\0';
}

bool read_switches(Tokens& tokens, Request& request, int depth, Failure& failure);

// Reads the switches of the file named `name`.
bool read_switch_file(std::string_view name, Request& request, int depth, Failure& failure)
{
    char path[path_limit];
    if (name.empty() || name.size() >= path_limit || name.find('\0') != std::string_view::npos)
        return fail(failure, "'%.*s' is no usable file name",
                    static_cast<int>(name.size() > 60 ? 60 : name.size()), name.data());
    std::memcpy(path, name.data(), name.size());
    path[name.size()] = '\0';
    if (depth > nesting_limit)
        return fail(failure, "%s: switch files nested more than %d deep", path, nesting_limit);

    // O_NONBLOCK keeps a FIFO from stalling the open; it is refused below.
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return fail(failure, "%s: cannot open: %s", path, std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(failure, "%s: not a regular file", path);
    }
    char text[file_limit + 1];
    std::size_t length = 0;
    while (length <= file_limit) {
        ssize_t got = ::read(fd, text + length, file_limit + 1 - length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            int error = errno;
            ::close(fd);
            return fail(failure, "%s: cannot read: %s", path, std::strerror(error));
        }
        if (got == 0)
            break;
        length += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (length > file_limit)
        return fail(failure, "%s: longer than %zu bytes", path, file_limit);

    std::string_view whole(text, length);
    std::size_t first_end = whole.find('\n');
    if (first_end == std::string_view::npos)
        first_end = length;
    if (std::string_view(text, first_end).find("@0102") == std::string_view::npos)
        return fail(failure, "%s: not a switch file: its first line lacks @0102", path);
    // The first line only marks the file; its words are not switches.
    std::string_view rest(text + first_end, length - first_end);
    Tokens tokens;
    tokens.where = path;
    if (!split_words(rest, tokens, failure))
        return false;
    return read_switches(tokens, request, depth, failure);
}

// -R0 N ...: the numbers that follow, up to the next word that is not one.
bool read_restriction(Tokens& tokens, Request& request, Failure& failure)
{
    for (int k = 1; k <= body_count; ++k)
        request.listed[k] = false;
    std::string_view word;
    while (peek(tokens, word) && !word.empty() &&
           word.find_first_not_of("0123456789") == std::string_view::npos) {
        take(tokens, word);
        int body = 0;
        for (char c : word) {
            body = body * 10 + (c - '0');
            if (body > body_count)
                break;
        }
        if (body < 1 || body > body_count)
            return fail(failure, "body '%.*s' is not one of 1 to %d",
                        static_cast<int>(word.size() > 20 ? 20 : word.size()), word.data(),
                        body_count);
        request.listed[body] = true;
    }
    return true;
}

// -c N: Placidus, the house system of the listing, is the only one.
bool read_house_system(Tokens& tokens, Failure& failure)
{
    std::string_view word;
    if (!take(tokens, word))
        return fail(failure, "the house system number is missing");
    if (word != "0")
        return fail(failure, "house system '%.*s' is not supported: only 0, Placidus, is",
                    static_cast<int>(word.size() > 20 ? 20 : word.size()), word.data());
    return true;
}

// -qb and -qa: the fields of the chart, in their order.  The request takes
// them only when all of them are good.
bool read_chart(Tokens& tokens, bool with_dst, Request& request, Failure& failure)
{
    const char* usage = with_dst ? "MONTH DAY YEAR TIME DST ZONE LONGITUDE LATITUDE"
                                 : "MONTH DAY YEAR TIME ZONE LONGITUDE LATITUDE";
    std::string_view word;
    auto next = [&](const char* what) {
        if (take(tokens, word))
            return true;
        return fail(failure, "the %s is missing (the chart is %s)", what, usage);
    };
    Request chart = request;
    if (!next("month") || !parse_month(word, chart.month, failure))
        return false;
    if (!next("day") || !parse_day(word, chart.day, failure))
        return false;
    if (!next("year") || !parse_year(word, chart.year, failure))
        return false;
    if (!check_date(chart.year, chart.month, chart.day, failure))
        return false;
    if (!next("time"))
        return false;
    std::string_view time = word;
    std::string_view meridiem;
    if (peek(tokens, word) && is_meridiem(word)) {
        take(tokens, word);
        meridiem = word;
    }
    if (!parse_time(time, meridiem, chart.local_seconds, failure))
        return false;
    chart.dst_hours = 0;
    if (with_dst && (!next("daylight saving time") || !parse_dst(word, chart.dst_hours, failure)))
        return false;
    if (!next("zone") || !parse_zone(word, chart.zone_seconds, failure))
        return false;
    if (!next("longitude") || !parse_longitude(word, chart.longitude_seconds, failure))
        return false;
    if (!next("latitude") || !parse_latitude(word, chart.latitude_seconds, failure))
        return false;
    chart.chart_given = true;
    request = chart;
    return true;
}

// -zi NAME PLACE.
bool read_names(Tokens& tokens, Request& request, Failure& failure)
{
    std::string_view name;
    std::string_view place;
    if (!take(tokens, name) || !take(tokens, place))
        return fail(failure, "the chart's name and place are missing");
    keep_text(name, request.name);
    keep_text(place, request.place);
    return true;
}

// One switch other than -i; a fault's message starts with the switch.
bool read_switch(std::string_view word, Tokens& tokens, Request& request, Failure& failure)
{
    const int shown = static_cast<int>(word.size() > 40 ? 40 : word.size());
    char prefix = word.empty() ? ' ' : word.front();
    bool plain = prefix == '-' || prefix == '/';
    if (!plain && prefix != '_' && prefix != '=')
        return fail(failure, "'%.*s' is not a switch", shown, word.data());
    std::string_view name(word.data() + 1, word.size() - 1);
    bool good = true;
    if (name == "b0") {
        if (prefix != '_')
            good = fail(failure, "positions to the second are not supported; _b0 gives minutes");
    } else if (!plain) {
        good = fail(failure, "unknown switch");
    } else if (name == "R0") {
        good = read_restriction(tokens, request, failure);
    } else if (name == "c") {
        good = read_house_system(tokens, failure);
    } else if (name == "qb" || name == "qa") {
        good = read_chart(tokens, name == "qb", request, failure);
    } else if (name == "zi") {
        good = read_names(tokens, request, failure);
    } else {
        good = fail(failure, "unknown switch");
    }
    if (good)
        return true;
    Failure inner = failure;
    return fail(failure, "%.*s: %s", shown, word.data(), inner.text);
}

bool read_switches(Tokens& tokens, Request& request, int depth, Failure& failure)
{
    std::string_view word;
    while (take(tokens, word)) {
        if (word == "-i" || word == "/i") {
            std::string_view name;
            if (!take(tokens, name))
                return fail(failure, "%s: %.*s: the file name is missing", tokens.where,
                            static_cast<int>(word.size()), word.data());
            // The file's own messages name the file.
            if (!read_switch_file(name, request, depth + 1, failure))
                return false;
        } else if (!read_switch(word, tokens, request, failure)) {
            return fail_at(failure, tokens.where);
        }
    }
    return true;
}

}  // namespace

bool read_command_line(int count, const char* const* args, Request& request, Failure& failure)
{
    Tokens tokens;
    tokens.where = "command line";
    for (int i = 0; i < count; ++i) {
        if (!add_token(tokens, args[i], failure))
            return false;
    }
    return read_switches(tokens, request, 0, failure);
}

}  // namespace astrocalc
