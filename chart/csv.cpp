// csv: one pass over the bytes, record by record, each run of plain bytes
// taken whole: a field of a megabyte costs a few scans of it.
#include "csv.h"

#include <algorithm>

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
    const std::size_t size = text.size();
    std::size_t at = 0;
    // The next comma and line end at or after `at`: each looked for again
    // only once `at` has passed it, so that every byte is looked at once.
    auto next = [&](char c, std::size_t& found) {
        if (found < at) {
            found = text.find(c, at);
            if (found == std::string_view::npos)
                found = size;
        }
        return found;
    };
    std::size_t comma = std::min(text.find(','), size);
    std::size_t line_end = std::min(text.find('\n'), size);
    int row = 0;
    while (at < size) {
        Record record;
        record.row = ++row;
        std::string field;
        bool blank = true;  // nothing but a line end so far
        bool done = false;
        while (!done) {
            field.clear();
            bool quoted = at < size && text[at] == '"';
            if (quoted) {
                blank = false;
                ++at;
                for (;;) {
                    std::size_t quote = text.find('"', at);
                    if (quote == std::string_view::npos) {
                        error = "row " + std::to_string(record.row) +
                                ": a quoted field is not closed before the end of the file";
                        return false;
                    }
                    field.append(text.substr(at, quote - at));
                    at = quote + 1;
                    if (at < size && text[at] == '"') {
                        field += '"';
                        ++at;
                        continue;
                    }
                    break;
                }
            }
            // The rest of the field up to its comma or line end, less a
            // carriage return just before the line end or the file's end.
            std::size_t end = std::min(next(',', comma), next('\n', line_end));
            std::size_t content_end = end;
            if (end > at && text[end - 1] == '\r' && (end == size || text[end] == '\n'))
                --content_end;
            std::string_view rest = text.substr(at, content_end - at);
            if (!rest.empty()) {
                blank = false;
                if (record.fault.empty() && (quoted || rest.find('"') != std::string_view::npos))
                    record.fault = quoted ? "a quoted field goes on after its closing quote"
                                          : "a double quote inside a field that does not begin "
                                            "with one";
                field.append(rest);
            }
            at = end;
            record.fields.push_back(std::move(field));
            if (at < size && text[at] == ',') {
                blank = false;
                ++at;
            } else {
                if (at < size)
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
