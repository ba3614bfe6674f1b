// vemta-wheel's whole output on a set of listings: the report, the exit
// status, and the picture, page or data file byte for byte against the
// files kept in tests/data/wheel/expected/, with nothing else left on disk.
// The listings show the layout's steps: the bundled example chart, the same
// chart without Chiron, tight stelliums (in a narrow house, across a cusp,
// on the ascendant, across 0 degrees Aries), houses of many bodies and of
// all, two bodies at one point, houses of 2 degrees, of one arc minute and
// of none, bodies on a cusp, a long name, and other rhythms than 7 years.
//
// After an intended change to what vemta-wheel writes, the expected files
// are written again by running these tests with VEMTA_WRITE_EXPECTED=1 in
// the environment (scripts/rewrite-wheel-expected.sh does that and renders
// the pictures for a look).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "run_support.h"

namespace fs = std::filesystem;

namespace {

struct Case {
    std::string listing;  // in tests/data/wheel, without ".txt"
    std::vector<std::string> options;
    std::string form;  // svg, html, json or csv
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.listing;
    for (const std::string& option : c.options)
        *os << " " << option;
    *os << " ." << c.form;
}

// The stem of the case's expected files: the listing's name, and the
// rhythm when it is not the usual one ("example_o24").
std::string stem(const Case& c)
{
    std::string name = c.listing;
    for (const std::string& option : c.options)
        name += option == "-o" ? "_o" : option;
    return name;
}

const fs::path expected_dir = fs::path(TEST_DATA_DIR) / "wheel" / "expected";

bool rewriting()
{
    const char* value = std::getenv("VEMTA_WRITE_EXPECTED");
    return value && std::string(value) == "1";
}

void write_expected(const std::string& name, const std::string& content)
{
    fs::create_directories(expected_dir);
    std::ofstream file(expected_dir / name, std::ios::binary | std::ios::trunc);
    file << content;
    if (!file.flush())
        throw std::runtime_error("could not write " + (expected_dir / name).string());
}

class WheelOutput : public ::testing::TestWithParam<Case> {};

TEST_P(WheelOutput, IsTheExpectedFileAndReport)
{
    const Case& c = GetParam();
    const std::string input = c.listing + ".txt";
    const std::string output = stem(c) + "." + c.form;
    Scratch dir;
    dir.write_local_config();
    dir.write(input, fixture("wheel/" + input));
    const Tree before = snapshot(dir.dir());

    std::vector<std::string> argv = {WHEEL_BINARY, input, output};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    RunResult run = run_program(argv, dir.dir());
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    std::optional<std::string> written = dir.read(output);
    ASSERT_TRUE(written.has_value()) << "no " << output;

    if (rewriting()) {
        write_expected(stem(c) + ".report", run.out);
        write_expected(output, *written);
    }
    EXPECT_EQ(run.out, fixture("wheel/expected/" + stem(c) + ".report"));
    // Compared apart from the output's bytes, so that a difference shows
    // as the first line that differs rather than as two whole pictures.
    const std::string expected = fixture("wheel/expected/" + output);
    EXPECT_EQ(written->size(), expected.size());
    if (*written != expected) {
        std::size_t at = 0;
        while (at < written->size() && at < expected.size() && (*written)[at] == expected[at])
            ++at;
        std::size_t line_start = expected.rfind('\n', at);
        line_start = line_start == std::string::npos ? 0 : line_start + 1;
        ADD_FAILURE() << output << " differs from line "
                      << 1 + std::count(expected.begin(), expected.begin() + static_cast<long>(line_start), '\n')
                      << ":\nexpected: " << expected.substr(line_start, expected.find('\n', at) - line_start)
                      << "\nwritten:  " << written->substr(line_start, written->find('\n', at) - line_start);
    }
    EXPECT_EQ(tree_difference(with_changes(before, {{output, file_entry(expected)}}), snapshot(dir.dir())), "");
}

const Case cases[] = {
    // The bundled example chart in every form, and at other rhythms.
    {"example", {}, "svg"},
    {"example", {}, "html"},
    {"example", {}, "json"},
    {"example", {}, "csv"},
    {"example", {"-o", "1"}, "svg"},
    {"example", {"-o", "24"}, "svg"},
    {"example", {"-o", "24"}, "json"},
    {"example", {"-o", "12"}, "html"},
    // Chiron not computed: ten bodies and the note.
    {"example_without_chiron", {}, "svg"},
    {"example_without_chiron", {}, "html"},
    {"example_without_chiron", {}, "json"},
    {"example_without_chiron", {}, "csv"},
    // Where the labels and arcs go.
    {"stellium", {}, "svg"},
    {"stellium_12", {}, "svg"},
    {"stellium_12", {}, "html"},
    {"stellium_12", {}, "json"},
    {"stellium_12", {}, "csv"},
    {"stellium_25", {}, "svg"},
    {"stellium_across_cusp", {}, "svg"},
    {"stellium_on_ascendant", {}, "svg"},
    {"stellium_across_aries", {}, "svg"},
    {"stellium_across_aries", {"-o", "3"}, "svg"},
    {"full_house", {}, "svg"},
    {"full_house", {}, "html"},
    {"eleven_in_house_1", {}, "svg"},
    {"exact_conjunction", {}, "svg"},
    {"polar_2_degree_houses", {}, "svg"},
    {"polar_2_degree_houses", {}, "html"},
    {"on_cusp", {}, "svg"},
    {"empty_0_degree_house", {}, "svg"},
    {"one_minute_house", {}, "svg"},
    {"capitals_name", {}, "svg"},
    {"capitals_name", {}, "html"},
};

INSTANTIATE_TEST_SUITE_P(Listings, WheelOutput, ::testing::ValuesIn(cases), [](const auto& info) {
    return stem(info.param) + "_" + info.param.form;
});

}  // namespace
