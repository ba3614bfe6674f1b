// run: the shared steps of a run, in their fixed order.
#include "run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "house_arcs.h"
#include "report.h"

namespace {

// The rhythm that a third argument names: one of the texts "1" to "24"
// exactly, else 0.
int parse_rhythm(std::string_view arg)
{
    // The whole text has to match, so "7" gives 7, while "07", "+7", "7 " and "25" match nothing
    // and give 0.
    for (int years = 1; years <= 24; ++years) {
        if (arg == std::to_string(years))
            return years;
    }
    return 0;
}

// The option after the input file and its value.
bool read_options(std::span<const char* const> options, int& echo, int& rhythm)
{
    // Without options the caller's values stand: in a fresh RunState, no echo and 7 years per
    // house.
    if (options.empty())
        return true;
    std::string_view second = options[0];
    if (second == "--echo" || second == "-e") {
        echo = 1;
        return true;
    }
    if (second == "-o") {
        if (options.size() < 2) {
            std::fputs("vemta: The option '-o' requires a value (1-24)!\n"
                       "Use '--help' or '-h' to get help.\n",
                       stdout);
            return false;
        }
        rhythm = parse_rhythm(options[1]);
        // 0 can mark a bad value because the valid years begin at 1. `rhythm` has been overwritten
        // by then, so the run must end here.
        if (rhythm == 0) {
            std::printf("\a\n WARNING: Invalid third argument `%s`. Valid range is from 1 to 24.\n\n",
                        options[1]);
            return false;
        }
        return true;
    }
    std::printf("vemta: Unknown second argument '%s'.\n"
                "Only '-o', '-e' or '--echo' are allowed at that position.\n",
                options[0]);
    return false;
}

}  // namespace

bool is_help_switch(std::string_view arg)
{
    return arg == "--help" || arg == "-h" || arg == "-?" || arg == "/?";
}

bool open_run(RunState& run, std::span<const char* const> options)
{
    // vemta.sys and the input are opened before the options are looked at:
    // a missing file is reported before a fault in the options.
    if (!open_config(run.config))
        return false;
    if (!open_input(run.input_name, run.input, run.mode))
        return false;
    if (!read_options(options, run.echo, run.rhythm))
        return false;
    // The contents of vemta.sys are read last, so a fault in the options is reported before one in
    // them.
    return read_config(run.config.get(), run.paths);
}

bool chart_from_listing(int listing_fd, int echo, ChartTables& tables, ListingNotes& notes,
                        int& chiron_missing)
{
    if (!read_listing(listing_fd, echo, tables, notes))
        return false;
    if (!compute_house_sizes(tables))
        return false;
    compute_body_distances(tables);
    // This check comes last because it needs the house sizes: it turns away a body whose house has
    // size 0, by which total_months would otherwise divide.
    return check_bodies(tables, chiron_missing);
}

bool read_chart(RunState& run)
{
    if (!fill_temporary(run.mode, run.input_name, run.input, run.paths, run.temp))
        return false;
    if (!reopen_temporary(run.temp))
        return false;
    if (!chart_from_listing(run.temp.reader.get(), run.echo, run.tables, run.notes,
                            run.chiron_missing))
        return false;
    // The tables have passed check_bodies by now, so each division by a house size is defined.
    // With rhythm 7, an arc of 570' in a house of 1292' gives 12 * 7 * 570 / 1292 = 37.06, rounded
    // to 37 months: 3 years and 1 month.
    run.timings = time_bodies(run.tables, run.rhythm, run.chiron_missing);
    return true;
}

bool close_run(RunState& run)
{
    // The flush brings out errors of text still buffered; ferror also catches an earlier failed
    // write, after which the flush itself may succeed. Returning here keeps the temporary file.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return false;
    remove_temporary(run.paths, run.temp);
    return true;
}

int exit_status(const char* message, int status)
{
    // A failed output turns even a `status` of 0 into 1. The message goes to standard error, since
    // standard output can no longer carry it.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, message, std::strerror(errno));
        return 1;
    }
    return status;
}
