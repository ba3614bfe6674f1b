// csv: one pass over the bytes, record by record.
#include "csv.h"

namespace chart {

bool parse_csv(std::string_view text, std::vector<Record>& records, std::string& error)
{
    records.clear();
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::string_view first = text.substr(0, text.find('\n'));
    if (first.find(',') == std::string_view::npos && first.find(';') != std::string_view::npos) {
        error = "its fields are separated by ';'; only commas separate the fields of a CSV file "
                "here: save it with commas as separators";
        return false;
    }
    std::size_t at = 0;
    int row = 0;
    while (at < text.size()) {
        Record record;
        record.row = ++row;
        std::string field;
        bool blank = true;  // nothing but a line end so far
        bool done = false;
        while (!done) {
            field.clear();
            bool quoted = at < text.size() && text[at] == '"';
            if (quoted) {
                blank = false;
                ++at;
                bool closed = false;
                while (at < text.size()) {
                    if (text[at] == '"') {
                        if (at + 1 < text.size() && text[at + 1] == '"') {
                            field += '"';
                            at += 2;
                            continue;
                        }
                        ++at;
                        closed = true;
                        break;
                    }
                    field += text[at++];
                }
                if (!closed) {
                    error = "row " + std::to_string(record.row) +
                            ": a quoted field is not closed before the end of the file";
                    return false;
                }
            }
            // The rest of the field up to its comma or line end.
            while (at < text.size() && text[at] != ',' && text[at] != '\n') {
                char c = text[at++];
                if (c == '\r' && (at == text.size() || text[at] == '\n'))
                    continue;
                blank = false;
                if (quoted || c == '"') {
                    if (record.fault.empty())
                        record.fault = quoted ? "a quoted field goes on after its closing quote"
                                              : "a double quote inside a field that does not "
                                                "begin with one";
                }
                field += c;
            }
            record.fields.push_back(field);
            if (at < text.size() && text[at] == ',') {
                blank = false;
                ++at;
            } else {
                if (at < text.size())
                    ++at;  // the line end
                done = true;
            }
        }
        if (!blank)
            records.push_back(std::move(record));
    }
    return true;
}

}  // namespace chart
