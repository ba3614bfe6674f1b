// vemta: the entry point and the order of a run.
//
// vemta INPUT [--echo | -e | -o YEARS]
//
// main owns every piece of state of the run and hands it to the steps in
// their fixed order.  Each step prints its own message when it fails; the
// run then ends at once with status 1 and leaves every file as it is, a
// temporary file already written included.
#include <cstdio>
#include <span>
#include <string_view>

#include "report.h"
#include "run.h"
#include "standard_descriptors.h"
#include "utils.h"

namespace {

// Every run ends here: a report that could not be written is a failure.
int finish(int status)
{
    return exit_status("vemta: could not write to standard output: %s\n", status);
}

}  // namespace

int main(int argc, char** argv)
{
    // A closed standard descriptor would be taken by the temporary file;
    // without standard output the report would reach nobody.
    StandardDescriptors standard = reopen_closed_standard_descriptors();
    if (!standard.opened)
        return 1;
    if (standard.output_closed) {
        std::fputs("vemta: standard output is closed; the report has nowhere to go.\n", stderr);
        return 1;
    }
    int arg_count = argc - 1;
    if (arg_count < 1 || arg_count > 3) {
        std::fputs("vemta: Wrong number of arguments! Type 'vemta --help' to get a short online help.\n",
                   stdout);
        return finish(1);
    }
    if (is_help_switch(argv[1])) {
        display_help();
        return finish(0);
    }

    RunState run;
    run.input_name = argv[1];
    if (!open_run(run, std::span<const char* const>(argv + 2, argv + argc)))
        return finish(1);
    if (!read_chart(run))
        return finish(1);
    print_report(run.timings, run.input_name, run.rhythm, run.chiron_missing);
    if (!close_run(run))
        return finish(1);
    return finish(0);
}
