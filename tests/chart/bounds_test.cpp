// The work a field costs is bounded by what it can mean: vemta-chart with
// 100,000 bytes in an option, or a megabyte in a column of a CSV file,
// runs fewer than twice the instructions it runs with 100 bytes there.
// The instructions are counted by valgrind's callgrind, the same on any
// machine and under any load.
#include <functional>

#include <gtest/gtest.h>

#include "e2e_support.h"

#ifndef VALGRIND_PROGRAM
#error "VALGRIND_PROGRAM must name valgrind, or be empty"
#endif

namespace {

// The instructions of one run in `dir`, from callgrind's "Collected : N".
long long instructions(const std::vector<std::string>& args, const Scratch& scratch)
{
    std::vector<std::string> argv = {VALGRIND_PROGRAM, "--tool=callgrind",
                                     "--callgrind-out-file=/dev/null", CHART_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    RunResult run = run_program(argv, scratch.dir());
    const std::string marker = "Collected : ";
    std::size_t at = run.err.rfind(marker);
    EXPECT_NE(at, std::string::npos) << run.err;
    return at == std::string::npos ? -1 : std::stoll(run.err.substr(at + marker.size()));
}

struct Field {
    const char* name;
    // The arguments with a value of `length` bytes in the field.
    std::function<std::vector<std::string>(std::size_t length, const Scratch&)> args;
};

void PrintTo(const Field& field, std::ostream* os)
{
    *os << field.name;
}

// A birth given by its coordinates, one option replaced.
std::function<std::vector<std::string>(std::size_t, const Scratch&)>
option(const std::string& name, const std::string& head, char filler,
       std::vector<std::string> more = {})
{
    return [=](std::size_t length, const Scratch&) {
        std::vector<std::string> args = {"--date", "1992-10-05", "--time", "06:30", "--lat", "48N",
                                         "--lon", "11E", "--zone", "Europe/Berlin"};
        std::string value = head + std::string(length - head.size(), filler);
        bool replaced = false;
        for (std::size_t i = 0; i + 1 < args.size(); ++i) {
            if (args[i] == name) {
                args[i + 1] = value;
                replaced = true;
            }
        }
        if (!replaced)
            args.insert(args.end(), {name, value});
        args.insert(args.end(), more.begin(), more.end());
        args.push_back("out.dat");
        return args;
    };
}

// A CSV file of one birth, the column `column` (0 to 9) `length` bytes long.
std::function<std::vector<std::string>(std::size_t, const Scratch&)> column(int column, char filler)
{
    return [=](std::size_t length, const Scratch& scratch) {
        std::vector<std::string> row = {"n", "1992-10-05", "06:30", "", "48N", "11E",
                                        "Europe/Berlin", "", "", ""};
        if (column == 9)
            row[4] = row[5] = row[6] = "";  // the town by its id, from the atlas
        row[column] = std::string(length, filler);
        std::string text = "name,date,time,place,lat,lon,zone,dst,place_name,place_id\n";
        for (std::size_t i = 0; i < row.size(); ++i)
            text += (i == 0 ? "" : ",") + row[i];
        scratch.write("births.csv", text + "\n");
        std::filesystem::create_directories(scratch.path("out"));
        return std::vector<std::string>{"--csv", "births.csv", "--dir", "out"};
    };
}

const std::vector<Field> fields = {
    {"name", option("--name", "", 'a')},
    {"name_ascii", option("--name", "", 'e', {"--ascii"})},
    {"date", option("--date", "", '1')},
    {"date_of_words", option("--date", "Aug ", ' ')},
    {"time", option("--time", "", '1')},
    {"lat", option("--lat", "", '4')},
    {"lat_with_letter", option("--lat", "48:08", '0')},
    {"lon", option("--lon", "", '1')},
    {"zone", option("--zone", "Europe/", 'a')},
    {"place_name", option("--place-name", "", 'a')},
    {"csv_name", column(0, 'a')},
    {"csv_date", column(1, '1')},
    {"csv_time", column(2, '1')},
    {"csv_lat", column(4, '4')},
    {"csv_lon", column(5, '1')},
    {"csv_zone", column(6, 'a')},
    {"csv_dst", column(7, 'y')},
    {"csv_place_name", column(8, 'a')},
    {"csv_place_id", column(9, '1')},
};

class Bounded : public testing::TestWithParam<Field> {};

TEST_P(Bounded, AHugeValueCostsLessThanTwiceASmallOne)
{
    if (std::string(VALGRIND_PROGRAM).empty())
        GTEST_SKIP() << "valgrind is not installed";
    const Field& field = GetParam();
    const bool csv = std::string(field.name).starts_with("csv_");
    Scratch small_dir;
    Scratch huge_dir;
    long long small = instructions(field.args(100, small_dir), small_dir);
    long long huge = instructions(field.args(csv ? 1000000 : 100000, huge_dir), huge_dir);
    ASSERT_GT(small, 0);
    EXPECT_LT(huge, 2 * small) << small << " instructions with 100 bytes";
}

INSTANTIATE_TEST_SUITE_P(Fields, Bounded, testing::ValuesIn(fields),
                         [](const testing::TestParamInfo<Field>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
