// Fuzz harness: the text-line reader that every file of a run goes through.
//
// The lines must be those of the plain model of a text file: the data up
// to the first Ctrl-Z, each carriage return right before a line end
// dropped, cut into lines that end at a line end or after 254 characters.
// However the data arrive in reads, the lines are the same, and a read
// error at the end is reported as one.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "served_read.h"
#include "utils.h"

namespace {

std::vector<std::string> model_lines(std::string_view data)
{
    std::size_t stop = data.find('\x1a');
    if (stop != std::string_view::npos)
        data = data.substr(0, stop);
    std::string text;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
            continue;
        text.push_back(data[i]);
    }
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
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

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "line reader: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    std::string_view data(reinterpret_cast<const char*>(bytes), size);
    ServeOptions options = take_serve_options(data);
    serve(data, options);

    LineReader reader(served_fd());
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.next(line)) {
        if (line.empty() || line.size() > LineReader::max_line)
            finding("a line of a wrong length");
        lines.emplace_back(line);
    }
    if (reader.next(line))
        finding("a line after the end");
    if (lines != model_lines(data))
        finding("lines differ from the model");
    bool reaches_end = data.find('\x1a') == std::string_view::npos;
    if (reader.failed() != (options.error_at_end && reaches_end))
        finding("a read error lost or made up");
    return 0;
}
