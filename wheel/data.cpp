// data: writing the report's numbers as JSON and as CSV.
#include "data.h"

#include <charconv>

#include "listing_format.h"
#include "svg.h"

// Builds one complete JSON or CSV text from a run's timings and the chart's texts, and returns it
// as a string. Both renderers take a body's numbers from number_values and its position from
// position_of, and name the numbers by number_fields, so those two lists must keep the same order
// and length. Free texts pass through well_formed before they are escaped or quoted. Each timing's
// body must be a valid index here, and run.tables must be set whenever there is a timing.
const char* const body_names[12] = {"",        "Sun",    "Moon",    "Mercury", "Venus",
                                    "Mars",    "Jupiter", "Saturn", "Uranus",  "Neptune",
                                    "Pluto",   "Chiron"};

namespace {

std::string whole(std::int64_t value)
{
    // The longest 64-bit value takes 20 characters, nineteen digits and a sign, so the conversion
    // cannot run out of room. It writes no terminating null, hence the string is built up to
    // `end`.
    char text[24];
    char* end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// A share as the report prints it, without the blanks that fill its field.
std::string share(double percent)
{
    std::string text = format_percent(percent);
    // The text must hold something other than blanks: substr throws when given npos.
    return text.substr(text.find_first_not_of(' '));
}

// Every byte that begins no well-formed character becomes U+FFFD, so that
// the file is UTF-8 whatever the name or the listing held.
std::string well_formed(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = well_formed_length(text, i);
        if (length == 0) {
            out += "\xef\xbf\xbd";
            // Only one byte is skipped, so a well-formed character right after a bad byte is still
            // kept.
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string json_string(std::string_view text)
{
    std::string out = "\"";
    for (char c : well_formed(text)) {
        // Where char is signed, the bytes of a multibyte character are negative and would pass for
        // control characters in the test below; unsigned, they are copied as they are.
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7f) {
            constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A text field of CSV.  One that a spreadsheet would take for a formula
// (beginning with = + - or @) gets an apostrophe in front, so that opening
// the table never runs anything a chart's name or a file's name holds.
std::string csv_text(std::string_view text)
{
    std::string value = well_formed(text);
    // This comes before the test for quotes, so the apostrophe ends up inside them: =A1,B1 becomes
    // "'=A1,B1".
    if (!value.empty() && (value[0] == '=' || value[0] == '+' || value[0] == '-' || value[0] == '@'))
        value.insert(0, 1, '\'');
    if (value.find_first_of(",\"\r\n") == std::string::npos)
        return value;
    std::string out = "\"";
    for (char c : value) {
        // A quote within a quoted field is doubled: a"b is written as "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// A body's fields after its name and position, in this order.
constexpr const char* number_fields[] = {"house",        "previous_house",  "years",
                                         "months",       "total_months",    "house_size",
                                         "to_next",      "to_next_percent", "from_own",
                                         "from_own_percent"};

std::vector<std::string> number_values(const BodyTiming& t)
{
    // A value added here needs its name at the same place in number_fields, because render_json
    // indexes that array by the value's position.
    return {whole(t.house),        whole(t.previous_house),  whole(t.years),
            whole(t.months),       whole(t.total_months),    whole(t.house_size),
            whole(t.to_next),      share(t.to_next_percent), whole(t.from_own),
            share(t.from_own_percent)};
}

std::string position_of(const DataRun& run, const BodyTiming& t)
{
    return listing_position(run.tables->planet_position[row_sign][t.body],
                            run.tables->planet_position[row_minutes][t.body]);
}

}  // namespace

std::string listing_position(std::int64_t sign, std::int64_t minutes)
{
    // The minutes count from the start of the sign: 1625 is 27 degrees and 5 minutes, written 27
    // and 05 around the abbreviation.
    std::int64_t m = minutes % 60;
    std::string text = whole(minutes / 60);
    text += sign >= 1 && sign <= 12 ? listing_format::sign_abbreviations[sign - 1] : "???";
    if (m >= 0 && m < 10)
        text += '0';
    return text + whole(m);
}

std::string render_json(const DataRun& run, const PictureText& text,
                        const std::vector<BodyTiming>& timings)
{
    std::string out = "{\n  \"file\": " + json_string(run.file) +
                      ",\n  \"title\": " + json_string(shown_text(text.name)) +
                      ",\n  \"details\": " + json_string(shown_text(text.details)) +
                      ",\n  \"rhythm\": " + whole(run.rhythm) +
                      ",\n  \"chiron_missing\": " + (text.chiron_missing ? "true" : "false") +
                      ",\n  \"bodies\": [";
    for (std::size_t i = 0; i < timings.size(); ++i) {
        const BodyTiming& t = timings[i];
        // The comma goes before each body but the first, so none is left after the last.
        out += i == 0 ? "\n" : ",\n";
        out += "    {\"body\": \"" + std::string(body_names[t.body]) + "\", \"position\": \"" +
               position_of(run, t) + "\"";
        std::vector<std::string> values = number_values(t);
        for (std::size_t k = 0; k < values.size(); ++k)
            out += std::string(", \"") + number_fields[k] + "\": " + values[k];
        out += "}";
    }
    // Without bodies the array closes on the same line, as [].
    out += timings.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

std::string render_csv(const DataRun& run, const PictureText& text,
                       const std::vector<BodyTiming>& timings)
{
    // These names must follow the order in which run_fields and the row loop write their values.
    // With no timings, this header is the whole result.
    std::string out = "file,title,details,rhythm,chiron_missing,body,position";
    for (const char* name : number_fields)
        out += std::string(",") + name;
    out += "\r\n";
    // The same for each row, so quoted and joined once, ahead of the loop.
    std::string run_fields = csv_text(run.file) + "," + csv_text(shown_text(text.name)) + "," +
                             csv_text(shown_text(text.details)) + "," + whole(run.rhythm) + "," +
                             (text.chiron_missing ? "true" : "false");
    for (const BodyTiming& t : timings) {
        out += run_fields + "," + body_names[t.body] + "," + position_of(run, t);
        for (const std::string& value : number_values(t))
            out += "," + value;
        out += "\r\n";
    }
    return out;
}
