// vemta-wheel's data files: the report's numbers as JSON and CSV, with the
// same report on standard output, read back by Python's own json and csv
// modules as any program would read them.
#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"
#include "wheel_support.h"

namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    std::size_t at = text.find(from);
    if (at == std::string::npos)
        throw std::runtime_error("not in the text: " + from);
    return text.replace(at, from.size(), to);
}

TEST(WheelData, ExampleAsJsonAndCsvWithTheReport)
{
    Scratch dir;
    dir.write_local_config();
    dir.write("natal.txt", fixture("natal.txt"));
    for (const char* output : {"natal.json", "natal.csv"}) {
        SCOPED_TRACE(output);
        RunResult run = run_program({WHEEL_BINARY, "natal.txt", output}, dir.dir());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, fixture("natal.report"));
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(*dir.read(output), fixture(std::string("wheel/") + output));
        EXPECT_FALSE(dir.exists("vemta.tmp"));
    }
}

// A name with quotes, a comma, a tab, a control character, a byte of no
// character and a formula's sign; Chiron missing; a body that the listing
// puts in the house before its own, 4 months before the cusp: -4 months,
// printed as 0Y 4M, with its sign kept in total_months.
TEST(WheelData, NamesNegativeTimesAndAMissingChiron)
{
    Scratch dir;
    dir.write_local_config();
    std::string listing = fixture("natal.txt");
    listing = replaced(listing, "Test Person", "=Ann \"B\", C\tD\x01\xff");
    listing = replaced(listing, "Satu: 14Vir07   + 9:44        2nd house", "Satu:  4Vir40   + 9:44        1st house");
    listing = replaced(listing, "Chir:", "Xxxx:");
    dir.write("odd, \"name\".txt", listing);
    RunResult vemta = run_program({VEMTA_BINARY, "odd, \"name\".txt"}, dir.dir());
    ASSERT_EQ(vemta.status, 0) << vemta.out;
    ASSERT_NE(vemta.out.find("Satu:  0Y 4M  H 1 1295': [ 1]  <- -60'(-4.6%)->  Satu  <-1355'(104.6%)->  [12]\n"),
              std::string::npos) << vemta.out;
    for (const char* output : {"out.json", "out.csv"}) {
        RunResult run = run_program({WHEEL_BINARY, "odd, \"name\".txt", output}, dir.dir());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, vemta.out);
    }
    std::string json = *dir.read("out.json");
    EXPECT_NE(json.find("  \"file\": \"odd, \\\"name\\\".txt\",\n"
                        "  \"title\": \"=Ann \\\"B\\\", C D\xef\xbf\xbd\",\n"),
              std::string::npos) << json;
    EXPECT_NE(json.find("  \"chiron_missing\": true,\n"), std::string::npos);
    EXPECT_NE(json.find("{\"body\": \"Saturn\", \"position\": \"4Vir40\", \"house\": 1, \"previous_house\": 12, "
                        "\"years\": 0, \"months\": 4, \"total_months\": -4, \"house_size\": 1295, \"to_next\": -60, "
                        "\"to_next_percent\": -4.6, \"from_own\": 1355, \"from_own_percent\": 104.6},\n"),
              std::string::npos) << json;
    EXPECT_NE(json.find("{\"body\": \"Pluto\","), std::string::npos);
    EXPECT_EQ(json.find("Chiron\""), std::string::npos);
    std::string csv = *dir.read("out.csv");
    EXPECT_NE(csv.find("\r\n\"odd, \"\"name\"\".txt\",\"'=Ann \"\"B\"\", C D\xef\xbf\xbd\",\"Mon Aug 21, 1978  "
                       "2:40 am (ST Zone -1:00) Munich 11:30:00E 48:08:00N\",7,true,Saturn,4Vir40,1,12,0,4,-4,"
                       "1295,-60,-4.6,1355,104.6\r\n"),
              std::string::npos) << csv;

    // Read as any program reads them: ten bodies, every row of the CSV
    // with all the fields, the same values in both.
    dir.write("check.py",
              "import csv, json\n"
              "data = json.load(open('out.json', encoding='utf-8'))\n"
              "rows = list(csv.DictReader(open('out.csv', encoding='utf-8', newline='')))\n"
              "assert len(data['bodies']) == 10 and len(rows) == 10, (len(data['bodies']), len(rows))\n"
              "assert data['chiron_missing'] is True and data['rhythm'] == 7\n"
              "for body, row in zip(data['bodies'], rows):\n"
              "    assert len(row) == 17 and None not in row, row\n"
              "    assert row['file'] == data['file'] == 'odd, \"name\".txt'\n"
              "    for key, value in body.items():\n"
              "        assert str(value) == row[key], (key, value, row[key])\n"
              "print('ok')\n");
    RunResult check = run_program({tool("python3"), "check.py"}, dir.dir());
    EXPECT_EQ(check.out, "ok\n") << check.err;
}

// The data files take OUTPUT's place as the picture does: never over the
// input, and named in the messages as a file.
TEST(WheelData, RefusedAsThePictureIs)
{
    Scratch dir;
    dir.write_local_config();
    dir.write("natal.json", fixture("natal.txt"));
    RunResult run = run_program({WHEEL_BINARY, "natal.json", "natal.json"}, dir.dir());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "vemta-wheel: The file natal.json would replace the input file.\n");
    EXPECT_EQ(*dir.read("natal.json"), fixture("natal.txt"));
    run = run_program({WHEEL_BINARY, "natal.json", "nowhere/out.csv"}, dir.dir());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "vemta-wheel: An error occurred when I tried to write the file nowhere/out.csv "
                       "(No such file or directory).\n");
}

}  // namespace
