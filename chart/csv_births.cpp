// csv_births: the header's columns, then each row as a birth.
#include "csv_births.h"

#include <cctype>
#include <cstdio>

#include "batch.h"
#include "chart_writer.h"
#include "csv.h"
#include "failure.h"
#include "fold.h"
#include "input_file.h"

namespace chart {

namespace {

// Makes one chart from each row of a CSV file of births. run_csv opens the batch for the
// directory, parses the file, lets read_header find each column's position, then builds a Birth
// per row, passes it to make_birth and hands the text to the batch. A fault in the file or its
// header ends the run with status 1, while a fault in one row refuses that row and the loop goes
// on. in_columns rewords the messages of make_birth, which speak of command line options, in terms
// of columns.
constexpr int column_count = 10;
// The order matters: read_header requires the first four, and run_csv picks fields by these
// indexes. A column added in the middle would shift both.
constexpr const char* columns[column_count] = {"name", "date", "time", "place", "lat",
                                               "lon", "zone", "dst", "place_name", "place_id"};

// A birth's message as a row's: each option named by its column (dst,
// not --dst), and the way on for a smaller town in the columns' terms.
std::string in_columns(const std::string& message)
{
    // Inside this function the table hides the list of column titles of the same name.
    static constexpr std::pair<std::string_view, std::string_view> columns[] = {
        {"--place-id", "place_id"}, {"--place-name", "place_name"}, {"--place", "place"},
        {"--name", "name"},         {"--date", "date"},             {"--time", "time"},
        {"--lat", "lat"},           {"--lon", "lon"},               {"--zone", "zone"},
        {"--dst", "dst"},
    };
    std::string text = message;
    // Replaced first, while the phrase still stands as it was written; an option renamed inside it
    // would keep find from matching.
    std::size_t way = text.find(smaller_town);
    if (way != std::string::npos)
        text.replace(way, std::string_view(smaller_town).size(), smaller_town_in_rows);
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        bool replaced = false;
        // An option is renamed only at the start, after a space or after '(', so dashes in the
        // middle of a word or right after a quotation mark stay.
        bool word_start = at == 0 || text[at - 1] == ' ' || text[at - 1] == '(';
        for (const auto& [option, column] : columns) {
            if (!word_start || std::string_view(text).substr(at, option.size()) != option)
                continue;
            // The option whole: --place, not the beginning of --place-id.
            std::size_t end = at + option.size();
            // In "--place-id" the entry "--place" matches too, but the '-' after it shows that the
            // option goes on. The cast is needed because islower is undefined for negative char
            // values, which bytes of UTF-8 text can be.
            bool whole = end == text.size() || !(std::islower(static_cast<unsigned char>(text[end])) ||
                                                 text[end] == '-');
            if (whole) {
                out += column;
                at = end;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[at++];
    }
    return out;
}

// Where each column is in the header, -1 for one not given; false after
// saying what is wrong with the header.
bool read_header(const std::vector<std::string>& header, const std::string& shown_births,
                 int (&column)[column_count])
{
    // -1 marks a column not seen yet; the checks for a repeated and for a missing column both rest
    // on it.
    for (int& at : column)
        at = -1;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string title = fold(header[i]);
        int known = -1;
        for (int c = 0; c < column_count; ++c) {
            if (title == columns[c])
                known = c;
        }
        // An unknown title refuses the whole file, so that a misspelt optional column is not
        // silently left out of every chart.
        if (known < 0) {
            std::fprintf(stderr, "vemta-chart: %s: the header row has the column '%s'; the "
                                 "columns are name, date, time, place, lat, lon, zone, dst, "
                                 "place_name and place_id\n",
                         shown_births.c_str(), astrocalc::shown(header[i]).text);
            return false;
        }
        if (column[known] >= 0) {
            std::fprintf(stderr, "vemta-chart: %s: the header row has the column '%s' twice\n",
                         shown_births.c_str(), columns[known]);
            return false;
        }
        column[known] = static_cast<int>(i);
    }
    for (int c = 0; c < 4; ++c) {
        if (column[c] < 0) {
            std::fprintf(stderr, "vemta-chart: %s: the header row has no column '%s'; it "
                                 "needs name, date, time and place\n",
                         shown_births.c_str(), columns[c]);
            return false;
        }
    }
    return true;
}

}  // namespace

int run_csv(const char* births, const char* directory, const Settings& settings, Atlas& atlas)
{
    const std::string shown_births = astrocalc::shown(births).text;
    FilesRead read;
    add_atlas_files(read);
    Batch batch(shown_births, "row", settings, read);
    if (!batch.open(directory))
        return 1;
    std::string text;
    std::string error;
    std::vector<Record> records;
    // Parsing runs only if reading succeeded, so `error` holds the reason of whichever step
    // failed.
    if (!read_input(births, false, text, read, error) || !parse_csv(text, records, error)) {
        std::fprintf(stderr, "vemta-chart: %s: %s\n", shown_births.c_str(), error.c_str());
        return 1;
    }
    // parse_csv drops blank lines, so a file of nothing but line ends stops here too.
    if (records.empty()) {
        std::fprintf(stderr, "vemta-chart: %s: the file is empty; its first row names the "
                             "columns (name,date,time,place)\n",
                     shown_births.c_str());
        return 1;
    }
    // Refers into `records`, which must therefore not change size during the loop; fields are
    // moved out of later records only, so the header stays whole.
    const std::vector<std::string>& header = records[0].fields;
    int column[column_count];
    if (!read_header(header, shown_births, column))
        return 1;

    batch.expect(static_cast<int>(records.size()) - 1);
    astrocalc::ChartFile file;
    for (std::size_t r = 1; r < records.size(); ++r) {
        Record& record = records[r];
        if (!record.fault.empty()) {
            // record.row also counts the blank lines that parse_csv skipped, so it can be larger
            // than `r`.
            batch.refuse(record.row, record.fault);
            continue;
        }
        // Besides catching a missing or extra comma, this keeps the header's positions valid as
        // indexes into the row's fields.
        if (record.fields.size() != header.size()) {
            batch.refuse(record.row, "it has " + std::to_string(record.fields.size()) +
                                         " fields, the header " + std::to_string(header.size()));
            continue;
        }
        // Each field taken out of the record, which is not read again.
        auto field = [&](int i) {
            // A column not in the header gives an empty string, as an option not given does. A
            // field may be asked for only once, since it is moved out.
            return column[i] < 0 ? std::string() : std::move(record.fields[column[i]]);
        };
        // The values follow the order of Birth's members and not that of `columns`: place_id,
        // index 9, comes fifth, right after place.
        Birth birth{field(0), field(1), field(2), field(3), field(9),
                    field(4), field(5), field(6), field(7), field(8)};
        std::string summary;
        std::string zone_file;
        if (!make_birth(birth, settings, atlas, file, summary, zone_file, error)) {
            batch.refuse(record.row, in_columns(error));
            continue;
        }
        if (!zone_file.empty())
            read.add(zone_file.c_str());
        // `file` is used again for the next row, so this view of its text holds only until the
        // next make_birth.
        batch.write(record.row, birth.name, std::string_view(file.text, file.length), summary);
    }
    return batch.finish();
}

}  // namespace chart
