// vemta: the entry point and the order of a run.
//
// vemta INPUT [--echo | -e | -o YEARS]
//
// main owns every piece of state of the run and hands it to the steps in
// their fixed order.  Each step prints its own message when it fails; the
// run then ends at once with status 1 and leaves every file as it is, a
// temporary file already written included.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "chart_source.h"
#include "chart_tables.h"
#include "config.h"
#include "house_arcs.h"
#include "listing_reader.h"
#include "report.h"
#include "utils.h"

namespace {

bool is_help_switch(std::string_view arg)
{
    return arg == "--help" || arg == "-h" || arg == "-?" || arg == "/?";
}

// The rhythm that a third argument names: one of the texts "1" to "24"
// exactly, else 0.
int parse_rhythm(std::string_view arg)
{
    for (int years = 1; years <= 24; ++years) {
        if (arg == std::to_string(years))
            return years;
    }
    return 0;
}

// Every run ends here: a report that could not be written is a failure.
int finish(int status)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "vemta: could not write to standard output: %s\n",
                     std::strerror(errno));
        return 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    int arg_count = argc - 1;
    if (arg_count < 1 || arg_count > 3) {
        std::fputs("vemta: Wrong number of arguments! Type 'vemta --help' to get a short online help.\n",
                   stdout);
        return finish(1);
    }
    const std::string input_name = argv[1];
    if (is_help_switch(input_name)) {
        display_help();
        return finish(0);
    }

    FileHandle config;
    if (!open_config(config))
        return finish(1);

    InputFile input;
    int mode = mode_chart_info;
    if (!open_input(input_name, input, mode))
        return finish(1);

    int echo = 0;
    int rhythm = 7;
    if (arg_count >= 2) {
        std::string_view second = argv[2];
        if (second == "--echo" || second == "-e") {
            echo = 1;
        } else if (second == "-o") {
            if (arg_count < 3) {
                std::fputs("vemta: The option '-o' requires a value (1-24)!\n"
                           "Use '--help' or '-h' to get help.\n",
                           stdout);
                return finish(1);
            }
            rhythm = parse_rhythm(argv[3]);
            if (rhythm == 0) {
                std::printf("\a\n WARNING: Invalid third argument `%s`. Valid range is from 1 to 24.\n\n",
                            argv[3]);
                return finish(1);
            }
        } else {
            std::printf("vemta: Unknown second argument '%s'.\n"
                        "Only '-o', '-e' or '--echo' are allowed at that position.\n",
                        argv[2]);
            return finish(1);
        }
    }

    ConfigPaths paths;
    if (!read_config(config.get(), paths))
        return finish(1);

    TemporaryFile temp;
    if (!fill_temporary(mode, input_name, input, paths, temp))
        return finish(1);
    if (!reopen_temporary(temp))
        return finish(1);

    ChartTables tables;
    read_listing(temp.reader.get(), echo, tables);

    if (!compute_house_sizes(tables))
        return finish(1);
    compute_body_distances(tables);

    int chiron_missing = 0;
    if (!check_bodies(tables, chiron_missing))
        return finish(1);
    print_report(tables, input_name, rhythm, chiron_missing);

    // A report that could not be written is a failed run, and a failed run
    // leaves the temporary file in place.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return finish(1);
    remove_temporary(paths, temp);
    return finish(0);
}
