// Tests of the name tables, rounding and the text-line reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "utils.h"

// Checks the small text and number helpers: names to and from numbers, rounding to an integer, and
// the reader that cuts a descriptor's bytes into lines. The name tests compare both the return
// value and, for helpers that rewrite their argument, the text left behind. The reader tests put
// their content into a memory file and drain it twice, line by line through lines_of and in larger
// runs through runs_of. Both ways must yield the same bytes. The final test gives the reader a
// descriptor it cannot read.
TEST(NameTables, SignAbbreviations)
{
    // The match is exact in case and length, and 0 means that no sign is named.
    const std::pair<const char*, int> cases[] = {
        {"Ari", 1}, {"Tau", 2}, {"Gem", 3}, {"Can", 4}, {"Leo", 5}, {"Vir", 6},
        {"Lib", 7}, {"Sco", 8}, {"Sag", 9}, {"Cap", 10}, {"Aqu", 11}, {"Pis", 12},
        {"ari", 0}, {"Aries", 0}, {"", 0}, {"Ar", 0}, {"PIS", 0}, {"Pis ", 0}};
    for (auto [text, number] : cases)
        EXPECT_EQ(zsign2number(text), number) << '"' << text << '"';
}

TEST(NameTables, NoOtherThreeBytesNameASign)
{
    // Every text of three bytes from letters of both cases, digits, blanks
    // and bytes outside ASCII: only the twelve abbreviations name a sign.
    const char* abbreviations[] = {"Ari", "Tau", "Gem", "Can", "Leo", "Vir",
                                   "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};
    std::string bytes = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz09 \t\r";
    // The NUL is added by count, because a C string would end at it. With it the set has 61 bytes,
    // which makes 226981 texts.
    bytes += std::string(1, '\0') + "\x80\xc3\xff";
    int named = 0;
    for (char a : bytes) {
        for (char b : bytes) {
            for (char c : bytes) {
                // The array has no NUL at its end, so the views made from it must state their
                // length.
                const char text[] = {a, b, c};
                int expected = 0;
                for (int sign = 1; sign <= 12; ++sign) {
                    if (std::string_view(text, 3) == abbreviations[sign - 1])
                        expected = sign;
                }
                named += expected != 0;
                ASSERT_EQ(zsign2number(std::string_view(text, 3)), expected)
                    << std::string(text, 3);
            }
        }
    }
    // Shows that the byte set can spell all twelve names, so the loop did test the matches too.
    EXPECT_EQ(named, 12);
}

TEST(NameTables, BodyLabels)
{
    const std::pair<const char*, const char*> known[] = {
        {"1", "Sun "}, {"2", "Moon"}, {"3", "Merc"}, {"4", "Venu"}, {"5", "Mars"}, {"6", "Jupi"},
        {"7", "Satu"}, {"8", "Uran"}, {"9", "Nept"}, {"10", "Plut"}, {"11", "Chir"}};
    for (auto [text, label] : known) {
        // A fresh copy is needed because the function replaces the number with its label in place.
        std::string buffer = text;
        EXPECT_EQ(number2planet(buffer), 0) << text;
        EXPECT_EQ(buffer, label);
    }
    // The text itself must match, not its numeric value: "01" and "+1" are refused. A refused text
    // returns 1 and stays unchanged, as does a label that was already converted.
    for (const char* text : {"0", "12", "01", " 1", "+1", "", "Sun "}) {
        std::string buffer = text;
        EXPECT_EQ(number2planet(buffer), 1) << text;
        EXPECT_EQ(buffer, text);
    }
}

TEST(NameTables, CuspLabels)
{
    // The number is right-aligned in two places, so all labels have seven characters.
    const std::pair<const char*, const char*> known[] = {
        {"1", "cusp  1"}, {"9", "cusp  9"}, {"10", "cusp 10"}, {"11", "cusp 11"}, {"12", "cusp 12"}};
    for (auto [text, label] : known) {
        std::string buffer = text;
        EXPECT_EQ(number2house(buffer), 0) << text;
        EXPECT_EQ(buffer, label);
    }
    for (const char* text : {"0", "13", "09", "-1"}) {
        std::string buffer = text;
        EXPECT_EQ(number2house(buffer), 1) << text;
        EXPECT_EQ(buffer, text);
    }
}

TEST(Rounded, HalvesGoAwayFromZero)
{
    // 0.49999999999999994 is the largest double below one half; adding 0.5 to it and cutting off
    // would give 1 instead of 0. Values beyond the range of long long stop at its ends, and NaN
    // gives 0. The smallest long long is written as a subtraction because its digits alone do not
    // fit the type.
    const std::pair<double, long long> cases[] = {
        {0.0, 0}, {-0.0, 0}, {2.5, 3}, {-2.5, -3}, {2.4999, 2}, {-2.4999, -2},
        {0.49999999999999994, 0}, {-0.49999999999999994, 0}, {0.5, 1}, {-0.5, -1},
        {7.5, 8}, {50.4, 50}, {4503599627370495.5, 4503599627370496},
        {1e300, 9223372036854775807LL}, {-1e300, -9223372036854775807LL - 1},
        {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (auto [input, expected] : cases)
        EXPECT_EQ(rounded(input), expected) << input;
}

namespace {

// The lines a LineReader yields for the given file contents.
std::vector<std::string> lines_of(const std::string& content)
{
    int fd = memfd_create("lines", 0);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    // Writing left the offset at the end of the file, where the reader would find nothing.
    lseek(fd, 0, SEEK_SET);
    std::vector<std::string> lines;
    LineReader reader(fd);
    std::string_view line;
    // The view owns no bytes, so the line is copied before the reader is asked for the next one.
    while (reader.next(line))
        lines.emplace_back(line);
    // next() returns false at the end and on an error alike; failed() tells them apart.
    EXPECT_FALSE(reader.failed());
    close(fd);
    return lines;
}

// The runs of lines a LineReader yields, joined.
std::string runs_of(const std::string& content)
{
    int fd = memfd_create("runs", 0);
    EXPECT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    lseek(fd, 0, SEEK_SET);
    std::string joined;
    LineReader reader(fd);
    std::string_view text;
    // How many lines come in one run is left open, so the joined text is what the tests compare.
    while (reader.next_lines(text))
        joined += text;
    close(fd);
    return joined;
}

}  // namespace

TEST(LineReader, TextLines)
{
    using Lines = std::vector<std::string>;
    const std::string a253(253, 'a');
    const std::string a254(254, 'a');
    // A piece holds at most 254 bytes, line end included. So 253 characters and LF fit together,
    // 254 characters push the LF into a piece of its own, and 600 characters come as 254, 254 and
    // 92 with the LF. A CR is dropped only directly before LF, and Ctrl-Z ends the input even in
    // mid-line.
    const struct {
        const char* name;
        std::string content;
        Lines expected;
    } cases[] = {
        {"empty file", "", {}},
        {"lines keep their ends", "one\ntwo\n", {"one\n", "two\n"}},
        {"last line without end", "one\ntwo", {"one\n", "two"}},
        {"empty lines", "\n\nx\n", {"\n", "\n", "x\n"}},
        {"CR before LF dropped", "one\r\ntwo\r\n", {"one\n", "two\n"}},
        {"lone CR kept", "a\rb\n\r", {"a\rb\n", "\r"}},
        {"only the CR right before LF", "a\r\r\n", {"a\r\n"}},
        {"Ctrl-Z ends the file", "one\ntw\x1ao\nthree\n", {"one\n", "tw"}},
        {"Ctrl-Z at a line start", "one\n\x1a" "two\n", {"one\n"}},
        {"NUL is a character", std::string("a\0b\n", 4), {std::string("a\0b\n", 4)}},
        {"253 characters and the end fit one read", a253 + "\n", {a253 + "\n"}},
        {"254 characters leave the end to the next", a254 + "\n", {a254, "\n"}},
        {"CRLF after 254 characters", a254 + "\r\n", {a254, "\n"}},
        {"long line in pieces", std::string(600, 'b') + "\n",
         {std::string(254, 'b'), std::string(254, 'b'), std::string(92, 'b') + "\n"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lines_of(c.content), c.expected) << c.name;
        // Runs of whole lines hold the same bytes as the lines, joined.
        std::string joined;
        for (const std::string& line : c.expected)
            joined += line;
        EXPECT_EQ(runs_of(c.content), joined) << c.name;
    }
}

TEST(LineReader, CarriageReturnAcrossBufferBoundary)
{
    // Lines of 200 characters, with a CR LF pair split between two reads of
    // the underlying file, and a lone CR as the very last byte of a read.
    for (std::size_t boundary : {std::size_t{64 * 1024}}) {
        // One byte short of the boundary, so the CR added below becomes the last byte of the first
        // 65536 and its LF the first byte after them.
        std::string content(boundary - 1, 'x');
        for (std::size_t i = 199; i < content.size(); i += 200)
            content[i] = '\n';
        content += "\r\nnext\n";
        std::string lone(boundary, 'y');
        // Here the byte after the boundary is 'z', so the CR must be kept. The reader cannot
        // decide about a CR at the end of its data before it has seen what follows.
        lone.back() = '\r';
        for (const std::string& text : {content, lone + "z\n"}) {
            std::string joined;
            for (const std::string& line : lines_of(text)) {
                EXPECT_LE(line.size(), LineReader::max_line);
                joined += line;
            }
            std::string expected = text;
            // The first text holds a single CR LF pair and the second none, so one erase at most
            // gives the expected bytes.
            if (auto at = expected.find("\r\n"); at != std::string::npos)
                expected.erase(at, 1);
            EXPECT_EQ(joined, expected);
            EXPECT_EQ(runs_of(text), expected);
        }
    }
}

TEST(LineReader, ReadErrorIsReported)
{
    // The pipe supplies a descriptor number that was valid and is then closed. Nothing is opened
    // before the read, so the number is not reused and the read fails.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    LineReader reader(fds[0]);  // a closed descriptor cannot be read
    std::string_view line;
    EXPECT_FALSE(reader.next(line));
    EXPECT_TRUE(reader.failed());
    close(fds[1]);
}
