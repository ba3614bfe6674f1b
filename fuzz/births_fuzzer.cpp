// Fuzz harness: vemta-chart's reading of a CSV file of births.
//
// The file is split into records; every record that reads cleanly, written
// back with every field quoted, reads back as the same fields.  Every
// field then goes through the readers of the birth's fields and the name
// made into a file name: folding a text is stable (the folded text folds
// to itself) and agrees with the comparison that folds on the fly, and so
// are the keys names are compared by; a text
// cleaned for ASCII holds only ASCII; a time lies within its day; a file
// name is a plain name in its directory.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "birth.h"
#include "csv.h"
#include "file_names.h"
#include "fold.h"

namespace {

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "births: %s\n", what);
    std::abort();
}

std::string quoted_record(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        line += i == 0 ? "\"" : ",\"";
        for (char c : fields[i])
            line += c == '"' ? std::string("\"\"") : std::string(1, c);
        line += '"';
    }
    return line + "\r\n";
}

void check_field(const std::string& field, int row)
{
    std::string folded = chart::fold(field);
    if (!chart::folds_to(field, folded))
        finding("a text does not fold to its own folded form");
    if (chart::fold(folded) != folded)
        finding("a folded text folds again to something else");
    // A name's keys are keys of themselves, and the first byte said of a
    // key before it is made is its first byte.
    for (bool spelled : {false, true}) {
        std::string key = chart::name_key(field, spelled);
        if (chart::name_key(key) != key || chart::name_key(key, true) != key)
            finding("a name's key is not its own key");
        char lead = chart::key_lead(field);
        if (lead != '\0' && (key.empty() || key[0] != lead))
            finding("a key begins otherwise than its first character says");
    }
    std::string out;
    std::string error;
    if (chart::clean_text(field, 74, true, "the name", out, error)) {
        if (out.size() > 74)
            finding("a cleaned name is longer than its limit");
        for (char c : out) {
            unsigned char u = static_cast<unsigned char>(c);
            if (u < 0x20 || u >= 0x7f || c == '"' || c == '@')
                finding("a name cleaned for ASCII holds another byte");
        }
    }
    chart::Date date;
    chart::parse_date(field, date, error);
    chart::Time time;
    if (chart::parse_time(field, time, error) && (time.seconds < 0 || time.seconds >= 86400))
        finding("a time outside its day");
    int seconds = 0;
    if (chart::parse_latitude(field, seconds, error) && (seconds < -90 * 3600 || seconds > 90 * 3600))
        finding("a latitude beyond the poles");
    if (chart::parse_longitude(field, seconds, error) &&
        (seconds < -180 * 3600 || seconds > 180 * 3600))
        finding("a longitude beyond 180 degrees");
    chart::Zone zone;
    chart::parse_zone(field, zone, error);
    std::string name = chart::file_name_for(field, row);
    if (name.size() < 5 || name.size() > 104 || !name.ends_with(".dat") ||
        name.find('/') != std::string::npos || name.find('\0') != std::string::npos ||
        name.front() == '.' || name.front() == '-')
        finding("a file name that is no plain name");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    // Inputs of at most 64 KB: each must run within the fuzzer's second.
    if (size > 64 * 1024)
        return 0;
    std::string_view text(reinterpret_cast<const char*>(bytes), size);
    std::vector<chart::Record> records;
    std::string error;
    if (!chart::parse_csv(text, records, error))
        return 0;
    int last_row = 0;
    for (const chart::Record& record : records) {
        if (record.row <= last_row || record.fields.empty())
            finding("records out of order or without fields");
        last_row = record.row;
        if (!record.fault.empty())
            continue;
        std::vector<chart::Record> again;
        if (!chart::parse_csv("h\n" + quoted_record(record.fields), again, error) ||
            again.size() != 2 || again[1].fields != record.fields || !again[1].fault.empty())
            finding("a record written back with its fields quoted reads otherwise");
        for (const std::string& field : record.fields)
            check_field(field, record.row);
    }
    return 0;
}
