// CSV records and the file names made from the births' names.
#include <set>

#include <gtest/gtest.h>

#include "file_names.h"
#include "csv.h"

namespace {

// Checks how CSV text is split into records and how a birth's name becomes a file name that is
// free to use. The parser's tests compare fields, row numbers and faults, with fields_of leaving
// only the fields for a comparison in one piece. The file name tests are tables of inputs and
// results, first for the name made from a birth, then for the suffixes that part it from names
// already taken.
std::vector<std::vector<std::string>> fields_of(const std::vector<chart::Record>& records)
{
    std::vector<std::vector<std::string>> fields;
    for (const chart::Record& record : records)
        fields.push_back(record.fields);
    return fields;
}

TEST(Csv, QuotedFieldsLineEndsAndTheByteOrderMark)
{
    std::vector<chart::Record> records;
    std::string error;
    // The three bytes of the mark must not end up in the first column's name, the blank line makes
    // no record, and the comma after "last" opens a second, empty field.
    ASSERT_TRUE(chart::parse_csv("\xEF\xBB\xBFname,place\r\n"
                                 "\"Doe, Jane\",\"Brooklyn, New York, US\"\r\n"
                                 "\n"
                                 "\"say \"\"hi\"\"\",\"two\nlines\"\n"
                                 "last,\n",
                                 records, error))
        << error;
    EXPECT_EQ(fields_of(records),
              (std::vector<std::vector<std::string>>{{"name", "place"},
                                                      {"Doe, Jane", "Brooklyn, New York, US"},
                                                      {"say \"hi\"", "two\nlines"},
                                                      {"last", ""}}));
    // Rows are numbered as a spreadsheet shows them, blank lines counted.
    EXPECT_EQ(records[2].row, 4);
    // A line break inside quotes starts no new row: this record stands on the sixth line of the
    // text and is row 5.
    EXPECT_EQ(records[3].row, 5);
    for (const chart::Record& record : records)
        EXPECT_EQ(record.fault, "");
}

TEST(Csv, DamagedRecordsAndFiles)
{
    std::vector<chart::Record> records;
    std::string error;
    // A damaged record does not fail the parse. Its fault is kept with it, and the records after
    // it are still read.
    ASSERT_TRUE(chart::parse_csv("a,b\nx\"y,z\n\"p\"q,r\nfine,row", records, error));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_NE(records[1].fault.find("double quote inside a field"), std::string::npos);
    EXPECT_NE(records[2].fault.find("goes on after its closing quote"), std::string::npos);
    EXPECT_EQ(records[3].fault, "");

    // A quote left open would swallow the rest of the file, so here the whole parse fails; the row
    // named is the one where the field began.
    EXPECT_FALSE(chart::parse_csv("a,b\n\"open,field\n", records, error));
    EXPECT_EQ(error, "row 2: a quoted field is not closed before the end of the file");
    EXPECT_FALSE(chart::parse_csv("name;date;time;place\nJane;1992-10-05;06:30;Berlin\n",
                                  records, error));
    EXPECT_NE(error.find("separated by ';'"), std::string::npos);
}

// A carriage return goes only where a line or the file ends; anywhere else
// it is a byte of its field, after a closing quote a fault.
TEST(Csv, CarriageReturns)
{
    // A return is dropped just before a line feed or as the last byte of the text. In the last
    // case "x\r,\r\r" the final one goes, and the other two stay in their fields.
    struct {
        const char* text;
        std::vector<std::vector<std::string>> fields;
        std::vector<bool> fault;
    } cases[] = {
        {"a\r\rb\r\n", {{"a\r\rb"}}, {false}},
        {"a,\r\n\r\nb\r", {{"a", ""}, {"b"}}, {false, false}},
        {"\"q\"\r\n\"r\"\r", {{"q"}, {"r"}}, {false, false}},
        {"\"q\"\r,x\n", {{"q\r", "x"}}, {true}},
        {"x\r,\r\r", {{"x\r", "\r"}}, {false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<chart::Record> records;
        std::string error;
        ASSERT_TRUE(chart::parse_csv(c.text, records, error)) << error;
        EXPECT_EQ(fields_of(records), c.fields);
        // Bounded by both sizes, since a wrong number of records is reported above without ending
        // the test.
        for (std::size_t i = 0; i < records.size() && i < c.fault.size(); ++i)
            EXPECT_EQ(!records[i].fault.empty(), c.fault[i]) << i;
    }
}

TEST(Csv, FileNamesFromNames)
{
    const std::string e_acute = "\xC3\xA9";
    // A character that may not stand in a file name becomes one underscore, a malformed sequence
    // one for each byte: the dash of three bytes gives "_", E0 83 80 gives "___". A dot is
    // replaced at the start but kept further on. The literal "Jane\xC0\x8A" "Doe" is in two pieces
    // because D is a hexadecimal digit and would be read into the escape.
    struct {
        std::string name;
        std::string file;
    } cases[] = {
        {"Jane Doe", "Jane_Doe.dat"},
        {"Zoë Ångström", "Zoë_Ångström.dat"},
        {"毛泽东", "毛泽东.dat"},
        {"../../etc/passwd", "_._.._etc_passwd.dat"},
        {".hidden", "_hidden.dat"},
        {"-rf", "_rf.dat"},
        {"a/b\\c:d*e", "a_b_c_d_e.dat"},
        {"dash \xE2\x80\x94 here", "dash___here.dat"},
        {"", "row-7.dat"},
        // Only the shortest form of a character is one: E0 83 80 would be
        // an overlong À, C0 8A a line end, ED A0 80 a surrogate.
        {"\xE0\x83\x80rwin", "___rwin.dat"},
        {"Jane\xC0\x8A" "Doe", "Jane__Doe.dat"},
        {"\xED\xA0\x80x", "___x.dat"},
        {std::string(100, 'a'), std::string(100, 'a') + ".dat"},
        {std::string(101, 'a'), std::string(100, 'a') + ".dat"},
        {std::string(98, 'a') + e_acute, std::string(98, 'a') + e_acute + ".dat"},
        {std::string(98, 'a') + "\xE6\xAF\x9B", std::string(98, 'a') + ".dat"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chart::file_name_for(c.name, 7), c.file) << c.name;
    // At most 100 bytes before ".dat", a letter of two bytes never cut.
    EXPECT_EQ(chart::file_name_for(std::string(120, 'x'), 2), std::string(100, 'x') + ".dat");
    EXPECT_EQ(chart::file_name_for(std::string(99, 'x') + "é", 2), std::string(99, 'x') + ".dat");
}

TEST(Csv, FileNamesThatEarlierRowsHaveTaken)
{
    const std::string e_acute = "\xC3\xA9";
    // The row number is tried first, then a counter after it. The stem gives way to the suffix so
    // that both stay within 100 bytes: 97 and "-12" make 100. Where the cut at 98 would fall
    // inside the two bytes of "é", the stem ends at 97 and the name is one byte shorter.
    struct {
        const char* name;
        std::string file;
        int row;
        std::set<std::string> taken;
        std::string free;
    } cases[] = {
        {"free", "Jane_Doe.dat", 6, {"a.dat"}, "Jane_Doe.dat"},
        {"taken", "Jane_Doe.dat", 6, {"Jane_Doe.dat"}, "Jane_Doe-6.dat"},
        {"the suffix taken too", "a.dat", 4, {"a.dat", "a-4.dat"}, "a-4-1.dat"},
        {"the second suffix taken", "a.dat", 4, {"a.dat", "a-4.dat", "a-4-1.dat"}, "a-4-2.dat"},
        {"at the limit", std::string(100, 'x') + ".dat", 12, {std::string(100, 'x') + ".dat"},
         std::string(97, 'x') + "-12.dat"},
        {"at the limit, the cut between characters", std::string(98, 'x') + e_acute + ".dat", 3,
         {std::string(98, 'x') + e_acute + ".dat"}, std::string(98, 'x') + "-3.dat"},
        {"at the limit, the cut inside a character", std::string(97, 'x') + e_acute + "x.dat", 3,
         {std::string(97, 'x') + e_acute + "x.dat"}, std::string(97, 'x') + "-3.dat"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chart::free_file_name(c.file, c.row, c.taken), c.free) << c.name;
}

}  // namespace
