// switches: reading the words of the command line and of the switch files
// it names, line by line, each switch with the words it takes (see
// switch_table.cpp); the bounds on the files of a run; macros; and the
// rule that only the command line may have a file written.
#include "switches.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "fields.h"
#include "names.h"
#include "switch_reading.h"

namespace astrocalc::reading {

namespace {

// Bounds on the switch files of one run, all files together: a settings
// file is a few kilobytes, a chart info file a few hundred bytes.
constexpr std::size_t file_limit = 64 * 1024;
constexpr std::size_t total_limit = 1024 * 1024;
constexpr int nesting_limit = 4;
constexpr int switch_file_limit = 64;  // switch files read in one run

bool macro_number(Call& call, int& number)
{
    if (whole_number(call.args[0], number) && number >= 1 && number <= macro_count)
        return true;
    return fail_skippable(call.run.failure, "macro number '%s' is not 1 to %d",
                          shown(call.args[0]).text, macro_count);
}

}  // namespace

// -M0 N TEXT: keeps TEXT as macro N, with where it was defined.
bool define_macro(Call& call)
{
    int number = 0;
    if (!macro_number(call, number))
        return false;
    std::string_view text = call.args[1];
    if (text.size() > macro_limit)
        return fail_skippable(call.run.failure, "the text of a macro is longer than %zu bytes",
                              macro_limit);
    Macro& macro = call.run.macros.macro[number];
    macro.defined = true;
    macro.text.assign(text);
    macro.where.assign(call.source.where);
    macro.settings = call.source.settings;
    macro.depth = call.source.depth;
    macro.later = call.source.later;
    return true;
}

// -M N: the switches of macro N, read as a line of the place where it was
// defined.  Only the command line runs a macro; a settings file skips the
// rest of the line (see process_line), a chart info file refuses it.
bool run_macro(Call& call)
{
    Run& run = call.run;
    if (call.source.settings)
        return fail_skippable(run.failure, "macros run from the command line only");
    if (!call.source.outer)
        return fail(run.failure, "not supported: macros");
    int number = 0;
    if (!macro_number(call, number))
        return false;
    const Macro& macro = run.macros.macro[number];
    if (!macro.defined)
        return fail(run.failure, "macro %d is not defined: define it with -M0 %d \"SWITCHES\"",
                    number, number);
    if (run.macro_depth >= macro_nesting_limit)
        return fail(run.failure, "macros run each other more than %d deep",
                    macro_nesting_limit);
    // Macros that run each other over and over multiply their switches: what
    // they run counts toward the bound on the switch text of a run.
    run.budget.bytes += macro.text.size();
    if (run.budget.bytes > total_limit)
        return fail(run.failure,
                    "the switch files and macros of this run hold more than %zu bytes of "
                    "switches",
                    total_limit);
    // Copied: the macro may define itself anew while it runs.
    const std::string text = macro.text;
    const std::string where = macro.where;
    Source source;
    source.where = where.c_str();
    source.outer = macro.depth == 0;
    source.settings = macro.settings;
    source.depth = macro.depth;
    source.later = macro.later;
    std::vector<std::string_view> words;
    split_line(text, words);
    ++run.macro_depth;
    bool good = process_line(words, source, run);
    --run.macro_depth;
    return good;
}

namespace {

bool is_settings_name(std::string_view path)
{
    std::size_t slash = path.rfind('/');
    std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return same_letters(base, "astrolog.dat");
}

// A word that begins with ';' (or "-;", "/;") where a switch is expected
// ends the line.
bool is_comment(std::string_view word)
{
    return !word.empty() &&
           (word.front() == ';' ||
            (word.size() > 1 && (word[0] == '-' || word[0] == '/') && word[1] == ';'));
}

}  // namespace

// Splits a line into words: blanks and tabs separate them; a word that
// begins with '"' runs to the next '"' or the end of the line.  A line
// whose first word is a comment is not read beyond that word: a switch is
// expected there, so the line holds none.
void split_line(std::string_view line, std::vector<std::string_view>& words)
{
    words.clear();
    std::size_t pos = 0;
    while (pos < line.size() && !(words.size() == 1 && is_comment(words.front()))) {
        char c = line[pos];
        if (c == ' ' || c == '\t') {
            ++pos;
        } else if (c == '"') {
            std::size_t end = line.find('"', pos + 1);
            if (end == std::string_view::npos)
                end = line.size();
            words.push_back(line.substr(pos + 1, end - pos - 1));
            pos = end + 1;
        } else {
            std::size_t start = pos;
            while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t')
                ++pos;
            words.push_back(line.substr(start, pos - start));
        }
    }
}

namespace {

// Bytes that end a line: every control character but the tab.
bool ends_line(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 && c != '\t';
}

bool read_switch_file(std::string_view name, const Source& outer, Run& run)
{
    Failure& failure = run.failure;
    Request& request = run.request;
    if (name.empty() || name.size() >= path_limit || name.find('\0') != std::string_view::npos)
        return fail(failure, "%s: -i: '%s' is no usable file name", outer.where,
                    shown(name).text);
    const std::string path(name);
    const char* where = path.c_str();
    if (outer.depth >= nesting_limit)
        return fail(failure, "%s: switch files nested more than %d deep", shown(name).text,
                    nesting_limit);
    if (request.files.size() == static_cast<std::size_t>(switch_file_limit))
        return fail(failure, "%s: more than %d switch files in one run", shown(name).text,
                    switch_file_limit);

    // O_NONBLOCK keeps a FIFO from stalling the open; it is refused below.
    int fd = ::open(where, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return fail(failure, "%s: cannot open: %s", shown(name).text, std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(failure, "%s: not a regular file", shown(name).text);
    }
    request.files.add(info.st_dev, info.st_ino);

    // Room for the file as its size says and one byte more, where the end
    // of the file shows; a file that grows meanwhile, or that says no size,
    // gets more room as it is read, up to one byte beyond the limit.
    std::size_t room = static_cast<std::size_t>(info.st_size) < file_limit
                           ? static_cast<std::size_t>(info.st_size) + 1
                           : file_limit + 1;
    auto text = std::make_unique_for_overwrite<char[]>(room);
    std::size_t length = 0;
    while (true) {
        if (length == room) {
            if (room > file_limit)
                break;
            std::size_t more = room * 2 < file_limit + 1 ? room * 2 : file_limit + 1;
            auto larger = std::make_unique_for_overwrite<char[]>(more);
            std::memcpy(larger.get(), text.get(), length);
            text = std::move(larger);
            room = more;
        }
        ssize_t got = ::read(fd, text.get() + length, room - length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            int error = errno;
            ::close(fd);
            return fail(failure, "%s: cannot read: %s", shown(name).text, std::strerror(error));
        }
        if (got == 0)
            break;
        length += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (length > file_limit)
        return fail(failure, "%s: longer than %zu bytes", shown(name).text, file_limit);
    run.budget.bytes += length;
    if (run.budget.bytes > total_limit)
        return fail(failure, "%s: the switch files of this run hold more than %zu bytes",
                    shown(name).text, total_limit);
    if (length == 0 || text[0] != '@')
        return fail(failure, "%s: not a switch file: its first byte is not @", shown(name).text);

    Source source;
    source.where = where;
    source.settings = outer.settings || is_settings_name(name);
    source.depth = outer.depth + 1;
    std::string_view whole(text.get(), length);
    source.later = later_rules(whole);
    return process_text(whole, source, run);
}

}  // namespace

bool process_text(std::string_view text, const Source& source, Run& run)
{
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        while (end < text.size() && !ends_line(text[end]))
            ++end;
        split_line(text.substr(pos, end - pos), words);
        if (!process_line(words, source, run))
            return false;
        pos = end + 1;
    }
    return true;
}

bool later_rules(std::string_view text)
{
    std::size_t end = 0;
    while (end < text.size() && !ends_line(text[end]))
        ++end;
    ChartFileKind kind = chart_file_kind(text.substr(0, end));
    return kind == ChartFileKind::astrolog_6 || kind == ChartFileKind::astrolog_7;
}

bool read_file(Call& call)
{
    if (read_switch_file(call.args[0], call.source, call.run))
        return true;
    call.run.located = true;
    return false;
}

namespace {

// What a switch leaves its line to.
enum class Outcome {
    next,       // the line goes on with the next word
    skip_line,  // a settings file skips the rest of the line (noted)
    fault,      // the run ends with the failure
};

// Writing a file is for the person who runs the calculator: a word of a
// file that asks for one (-o in any spelling) never takes effect.  A
// settings file is noted and its line skipped, any other file refused.
Outcome refuse_writing(std::string_view word, const Source& source, Run& run)
{
    if (source.settings) {
        note(run.request.notes,
             "%s: %s: only the command line may ask for a file to be written; the rest of the "
             "line is skipped",
             shown(source.where).text, shown(word).text);
        return Outcome::skip_line;
    }
    fail(run.failure, "%s: only the command line may ask for a file to be written",
         shown(word).text);
    return Outcome::fault;
}

// One switch and the words it takes.
Outcome run_switch(std::string_view word, Cursor& cursor, const Source& source, Run& run)
{
    char prefix = '-';
    std::string_view name = word;
    if (!word.empty() && std::strchr("-/=_:", word.front()) != nullptr) {
        prefix = word.front() == '/' ? '-' : word.front();
        name.remove_prefix(1);
    }
    // '@' marks a switch file and is a no-op, as is a stray number that
    // begins with 0; any other stray number is the switch of its first
    // digit.
    if (!name.empty() && name.front() == '@')
        return Outcome::next;
    if (word == "--help")
        name = "H";
    bool digit = word.front() >= '0' && word.front() <= '9';
    if (digit && word.front() == '0' &&
        word.find_first_not_of("0123456789.") == std::string_view::npos)
        return Outcome::next;
    if (digit && word.front() != '0')
        name = name.substr(0, 1);
    const Entry* entry = find_switch(name);
    if (entry == nullptr && source.later)
        entry = find_later_switch(name);
    if (entry == nullptr) {
        fail_skippable(run.failure, "%s: unknown switch", shown(word).text);
        return Outcome::fault;
    }
    if (entry->take == Take::output && !source.outer)
        return refuse_writing(word, source, run);
    std::size_t taken;  // set by words_taken first of all
    if (!words_taken(*entry, cursor, source.later, taken, run.failure)) {
        fail_at(run.failure, shown(word).text);
        return Outcome::fault;
    }
    // A settings file of a later version may give a switch more words than
    // 5.40 takes: 5.40 would run the next one as the switch of its first
    // digit (1 and 2 turn the houses, 3 and 9 move every position).  The
    // line is cut before the switch.
    if (source.settings && taken < cursor.left()) {
        std::string_view over = cursor.peek(taken);
        if (!over.empty() && std::strchr("1239", over.front()) != nullptr) {
            fail_skippable(run.failure,
                           "%s: Astrolog 5.40 takes %zu words after it and runs '%s' as a switch",
                           shown(word).text, taken, shown(over).text);
            return Outcome::fault;
        }
    }
    Call call{prefix, word, cursor.words + cursor.next, taken, source, run, entry->reason};
    cursor.next += taken;
    if (entry->handler(call)) {
        if (run.gathering != nullptr)
            gather_switch(*entry, call);
        return Outcome::next;
    }
    if (!run.located)
        fail_at(run.failure, shown(word).text);
    return Outcome::fault;
}

}  // namespace

// The switches of one line; inside a settings file a skippable fault ends
// the line with a note.
bool process_line(const std::vector<std::string_view>& words, const Source& source, Run& run)
{
    Cursor cursor{words.data(), words.size(), 0};
    while (cursor.left() > 0) {
        std::string_view word = cursor.peek();
        ++cursor.next;
        if (is_comment(word))
            return true;
        if (word.empty())
            continue;
        Outcome outcome = run_switch(word, cursor, source, run);
        // The usage is all that is done then.
        if (run.request.usage)
            return true;
        if (outcome == Outcome::next)
            continue;
        if (outcome == Outcome::skip_line)
            return true;
        // A fault inside a file that this one names was placed there.
        if (run.located)
            return false;
        if (source.settings && run.failure.skippable) {
            note(run.request.notes, "%s: %s; the rest of its line is skipped",
                 shown(source.where).text, run.failure.text);
            run.failure = {};
            return true;
        }
        run.located = true;
        return fail_at(run.failure, source.depth == 0 ? "command line" : shown(source.where).text);
    }
    return true;
}

}  // namespace astrocalc::reading

namespace astrocalc {

using namespace reading;

bool read_command_line(int count, const char* const* args, Request& request, Failure& failure)
{
    std::vector<std::string_view> words;
    words.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        words.emplace_back(args[i]);
    Budget budget;
    Macros macros;
    Run run{request, budget, failure, macros, false, 0, {}};
    Source source;
    source.where = "command line";
    source.outer = true;
    if (!process_line(words, source, run))
        return false;
    if (request.usage)
        return true;
    if (!check_finals(run))
        return false;
    // -zd, -zm and -zy change one field at a time; the date they leave
    // must exist.
    const Moment& chart = request.chart;
    return !request.chart_given || check_date(chart.year, chart.month, chart.day, failure);
}

}  // namespace astrocalc

