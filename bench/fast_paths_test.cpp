// The fast paths of the program checked against plain, obviously right
// versions of the same rules: the line reader, the label search and the copy
// of a text listing must give exactly what reading the text byte by byte
// gives, on tricky and on random input, whatever the sizes of the reads.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "chart_tables.h"
#include "e2e_support.h"
#include "listing_reader.h"
#include "utils.h"

namespace {

using Lines = std::vector<std::string>;

// Text lines read one character at a time: a Ctrl-Z ends the text, a CR
// right before a LF is dropped, and a line ends after its LF or when it
// holds 254 characters.
Lines plain_lines(std::string_view text)
{
    Lines lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\x1a')
            break;
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        line.push_back(c);
        if (c == '\n' || line.size() == LineReader::max_line) {
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::string joined(const Lines& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line;
    return text;
}

// Where two texts first differ, shown briefly; empty when they are equal.
std::string difference(const std::string& got, const std::string& expected)
{
    if (got == expected)
        return "";
    std::size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at])
        ++at;
    auto around = [at](const std::string& text) {
        std::string shown;
        for (char c : text.substr(at < 8 ? 0 : at - 8, 24)) {
            if (c >= ' ' && c <= '~')
                shown += c;
            else
                shown += "\\x" + std::to_string(static_cast<unsigned char>(c)) + ";";
        }
        return shown;
    };
    return "byte " + std::to_string(at) + " of " + std::to_string(got.size()) + "/" +
           std::to_string(expected.size()) + ": got \"" + around(got) + "\" expected \"" +
           around(expected) + "\"";
}

// The same for lists of lines: the lines are joined with their boundaries
// marked, so a line cut in the wrong place shows too.
std::string difference(const Lines& got, const Lines& expected)
{
    auto marked = [](const Lines& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + '\x1f';
        return text;
    };
    return difference(marked(got), marked(expected));
}

Lines read_all(int fd)
{
    Lines lines;
    LineReader reader(fd);
    std::string_view line;
    while (reader.next(line))
        lines.emplace_back(line);
    EXPECT_FALSE(reader.failed());
    return lines;
}

// The lines of `text` read from a file, in reads as large as the reader asks.
Lines lines_from_file(const std::string& text)
{
    int fd = memfd_create("text", 0);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    lseek(fd, 0, SEEK_SET);
    Lines lines = read_all(fd);
    close(fd);
    return lines;
}

// The lines of `text` read from a pipe that is fed in pieces of the given
// sizes, taken in turn, so that reads end at awkward places.
Lines lines_from_pipe(const std::string& text, const std::vector<std::size_t>& pieces)
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    std::thread writer([&] {
        std::size_t at = 0;
        for (std::size_t i = 0; at < text.size(); ++i) {
            std::size_t n = std::min(pieces[i % pieces.size()], text.size() - at);
            write_all(fds[1], std::string_view(text).substr(at, n));
            at += n;
            // Lets the reader take what is there before more arrives.
            if (i % 3 == 0)
                std::this_thread::yield();
        }
        close(fds[1]);
    });
    Lines lines = read_all(fds[0]);
    writer.join();
    close(fds[0]);
    return lines;
}

// Random text made mostly of the bytes the reader treats specially.
std::string random_text(std::mt19937& rng, std::size_t size, bool with_ctrl_z)
{
    static const char alphabet[] = {'a', 'b', ' ', '\r', '\n', '\r', '\n', '\0', 'S'};
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 1);
    std::uniform_int_distribution<int> run(0, 400);
    std::string text;
    while (text.size() < size) {
        // Long runs without a line end make lines of 254 and more.
        if (run(rng) < 4)
            text.append(static_cast<std::size_t>(run(rng)) + 200, 'x');
        text.push_back(alphabet[pick(rng)]);
    }
    text.resize(size);
    if (with_ctrl_z)
        text[size - 1 - size / 7] = '\x1a';
    return text;
}

}  // namespace

TEST(FastPaths, LineReaderTrickyTexts)
{
    const std::string a253(253, 'a');
    const std::string a254(254, 'a');
    const std::string texts[] = {
        "",
        "\r",
        "\r\r",
        "\r\n",
        "\r\r\n\r",
        "\n\r\n\r\r\n",
        "one\r",
        "one\r\x1a two",
        "\x1a",
        "x\x1a\r\n",
        std::string("\0\r\0\n\0", 5),
        a253 + "\r\n" + a253 + "\r\r\n",
        a253 + "\r" + "x\n",
        a254 + "\r",
        a254 + "\r\n",
        a254 + "\x1a",
        a253 + "\r\x1a",
        std::string(254 * 3, 'c'),
        std::string(254 * 3 + 1, 'c') + "\r\n",
        // A CR LF pair and a lone CR at the last byte of a 64 KiB read.
        std::string(64 * 1024 - 1, 'y') + "\r\nz\n",
        std::string(64 * 1024 - 1, 'y') + "\rz\n",
        std::string(64 * 1024 - 100, 'y') + "\n" + std::string(98, 'w') + "\r\n",
        std::string(64 * 1024 - 1, '\n') + "\r\x1a",
    };
    for (const std::string& text : texts) {
        Lines expected = plain_lines(text);
        EXPECT_EQ(difference(lines_from_file(text), expected), "")
            << "file of " << text.size() << " bytes";
        EXPECT_EQ(difference(lines_from_pipe(text, {1}), expected), "")
            << "pipe of " << text.size() << " bytes";
        EXPECT_EQ(difference(lines_from_pipe(text, {253, 2, 255, 1}), expected), "")
            << "pipe of " << text.size() << " bytes";
    }
}

TEST(FastPaths, LineReaderRandomTexts)
{
    std::mt19937 rng(20240501);
    for (int round = 0; round < 40; ++round) {
        std::size_t size = round < 20 ? 1 + rng() % 3000 : 60 * 1024 + rng() % (200 * 1024);
        std::string text = random_text(rng, size, round % 4 == 3);
        Lines expected = plain_lines(text);
        ASSERT_EQ(difference(lines_from_file(text), expected), "") << "round " << round;
        ASSERT_EQ(difference(lines_from_pipe(text, {1 + rng() % 300, 1 + rng() % 5000, 64 * 1024}),
                             expected),
                  "")
            << "round " << round;
    }
}

namespace {

// The labels a line carries, by plain substring search for each label.
LabelHits plain_labels(std::string_view line)
{
    LabelHits hits;
    for (int k = 1; k <= body_count; ++k) {
        std::string label = std::to_string(k);
        number2planet(label);
        if (line.find(label) != std::string_view::npos)
            hits.bodies |= 1u << k;
    }
    for (int c = 1; c <= house_count; ++c) {
        std::string label = std::to_string(c);
        number2house(label);
        if (line.find(label) != std::string_view::npos)
            hits.cusps |= 1u << c;
    }
    return hits;
}

bool plain_placidus(std::string_view line)
{
    return line.find("  Placidus Houses.") != std::string_view::npos;
}

bool placidus_seen(std::string_view line)
{
    ScanVariables vars;
    ChartTables tables;
    int placidus_check = 1;
    read_listing_line(line, vars, tables, placidus_check);
    return placidus_check == 0;
}

void expect_same_labels(std::string_view line)
{
    LabelHits expected = plain_labels(line);
    LabelHits hits = find_labels(line);
    EXPECT_EQ(hits.bodies, expected.bodies) << '"' << line << '"';
    EXPECT_EQ(hits.cusps, expected.cusps) << '"' << line << '"';
    EXPECT_EQ(placidus_seen(line), plain_placidus(line)) << '"' << line << '"';
}

}  // namespace

TEST(FastPaths, LabelsOnTrickyLines)
{
    const std::string_view lines[] = {
        "",
        "S",
        "Sun",
        "Sun ",
        " Sun",
        "SSun SatuSat",
        "Sun :  5Lib20   +12:34        3rd house] +0.985         House cusp  1: 12Leo05\n",
        "Chir: 22Tau14 R +17:40       10th house] +0.985         House cusp 11: 10Gem02\n",
        "Body  Locat. Ret. Decl.  House  Veloc.        Placidus Houses.\n",
        " Placidus Houses.",
        "  Placidus Houses",
        "  Placidus Houses.",
        "   Placidus Houses.  Placidus Houses.",
        "PPlacidus Houses.  PPlacidus Houses.",
        "cusp  1cusp 10cusp 1cusp 12cusp  9cusp",
        "cusp 1",
        "cusp  ",
        "ccusp  2",
        "cusp 13 cusp 1 cusp  0 cusp   1 Cusp  2",
        "cusp  3",
        "MoonMercVenuMarsJupiSatuUranNeptPlutChirSun ",
        "MoMoonMeMerMerc",
        // Labels across the 16-byte blocks of the search, and at the end.
        "0123456789abcdeSun 0123456789abcdeMoon",
        "0123456789abcdefghijklmcusp 12",
        "0123456789abcdefghijklmnopqrstuvwxyzABCDcusp  7",
        "0123456789abcdefghijklmnopqrstuvwxyzABC  Placidus Houses.",
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdChir",
    };
    for (std::string_view line : lines)
        expect_same_labels(line);
}

TEST(FastPaths, LabelsOnRandomLines)
{
    // Lines glued from pieces of labels, whole labels and filler, at every
    // offset, so that labels straddle the blocks of the search.
    const std::string pieces[] = {
        "Sun ", "Sun", "S", "Moon", "Mo", "Merc", "Venu", "Mars", "Jupi", "Satu", "Uran",
        "Nept", "Plut", "Chir", "Ch", "cusp", "cusp ", "cusp  ", "cusp 1", "1", "2", "9",
        " ", "  ", "Placidus Houses.", "Placidus", "  Placidus Houses.", "x", "\n",
        std::string(1, '\0'), "\xff", "c", "P"};
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        std::size_t count = rng() % 24;
        for (std::size_t i = 0; i < count; ++i)
            line += pieces[pick(rng)];
        if (line.size() > LineReader::max_line)
            line.resize(LineReader::max_line);
        expect_same_labels(line);
        if (::testing::Test::HasFailure())
            break;
    }
}

namespace {

// Input for a whole run that is sure to fail at the check of the Sun, so
// that the temporary file stays behind: random text with no body label.
std::string failing_listing(std::mt19937& rng, std::size_t size)
{
    static const char alphabet[] = {'a', ' ', '\r', '\n', '\r', '\n', '\0', '7'};
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 1);
    std::string text = "Astrolog 5.40 chart for Nobody\r\n";
    while (text.size() < size)
        text.push_back(alphabet[pick(rng)]);
    return text;
}

}  // namespace

TEST(FastPaths, CopyAndEchoOfATextListing)
{
    std::mt19937 rng(99);
    std::vector<std::string> inputs;
    // CR LF pairs and lone CRs at the ends of the reads and of the blocks
    // of the copy.
    for (std::size_t at : {std::size_t{64 * 1024}, std::size_t{128 * 1024}, std::size_t{256 * 1024},
                           std::size_t{512 * 1024}}) {
        std::string text = failing_listing(rng, at + 300);
        text[at - 1] = '\r';
        text[at] = '\n';
        inputs.push_back(text);
        text[at] = 'q';
        inputs.push_back(text);
        inputs.push_back(text.substr(0, at));  // a CR as the very last byte
        text[at] = '\x1a';
        inputs.push_back(text);  // a CR right before Ctrl-Z
    }
    inputs.push_back(failing_listing(rng, 10) + "\x1a" + "more");
    inputs.push_back(failing_listing(rng, 300 * 1024));
    inputs.push_back(failing_listing(rng, 700 * 1024));
    // A listing large enough that its room is asked for before the copy,
    // and one whose CR LF pairs make its copy smaller than the room.
    inputs.push_back(failing_listing(rng, 1200 * 1024));
    std::string pairs = failing_listing(rng, 1024 * 1024);
    for (int i = 0; i < 100000; ++i)
        pairs += "x\r\n";
    inputs.push_back(pairs);

    const std::string failure_end =
        "vemta: WARNING! ASTROLOG DID NOT USE PLACIDUS HOUSES!\a\n"
        "vemta: Error: Could not determine house position of Sun \n"
        "       Hint: Maybe Sun  is missing in an Astrolog output or text file?\a\n";
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        Scratch scratch;
        scratch.write_local_config();
        scratch.write("chart.txt", inputs[i]);
        RunResult run = scratch.vemta({"chart.txt", "-e"});
        EXPECT_EQ(run.status, 1) << "input " << i;
        // The copy holds the lines of the input; the echo, the lines of
        // the copy.
        std::string copied = joined(plain_lines(inputs[i]));
        EXPECT_EQ(difference(scratch.read("vemta.tmp").value_or("(none)"), copied), "")
            << "input " << i;
        EXPECT_EQ(difference(run.out, joined(plain_lines(copied)) + failure_end), "")
            << "input " << i;
    }
}
