// vemta-wheel: the chart wheel and the timing of every body as a picture.
//
// vemta-wheel INPUT OUTPUT [-o YEARS]
//
// The run is vemta's: the same steps read the same files and print the same
// messages and the same report.  Then the wheel of the chart is drawn into
// OUTPUT, an SVG picture (OUTPUT ending in .svg) or an HTML page with the
// picture and the report as a table (.html), or the report's numbers are
// written into it as data (.json, .csv).  OUTPUT is replaced only by a
// complete file of a run that worked.
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <unistd.h>

#include "data.h"
#include "layout.h"
#include "output.h"
#include "report.h"
#include "run.h"
#include "standard_descriptors.h"
#include "svg.h"
#include "temporary_file.h"

namespace {

void display_wheel_help()
{
    std::fputs("\nvemta-wheel: the chart wheel of Vemtarascope 1.1\n"
               "Syntax: vemta-wheel abc.xyz picture.svg [-o [1-24]]\n"
               "        vemta-wheel abc.xyz picture.html [-o [1-24]]\n"
               "        vemta-wheel abc.xyz table.json [-o [1-24]]\n"
               "        vemta-wheel abc.xyz table.csv [-o [1-24]]\n"
               "        vemta-wheel --version\n\n"
               "Where abc.xyz is either the Astrolog 5.40 chart info or text output file.\n"
               "It prints vemta's report and draws the chart wheel with the time of every\n"
               "body into the picture: an SVG file, or an HTML page with the report as a\n"
               "table.  Into table.json or table.csv it writes the report's numbers\n"
               "instead, for other programs.  '-o' chooses a rhythm other than 7 years,\n"
               "as for vemta.  '--version' prints the version.\n"
               "vemta-wheel reads vemta.sys as vemta does; see vemta-wheel(1).\n\n",
               stdout);
}

// Every run ends here: a report that could not be written is a failure.
int finish(int status)
{
    return exit_status("vemta-wheel: could not write to standard output: %s\n", status);
}

bool is_picture(PictureKind kind)
{
    return kind == PictureKind::svg || kind == PictureKind::html;
}

// What the messages call OUTPUT.
const char* output_word(PictureKind kind)
{
    return is_picture(kind) ? "picture" : "file";
}

// OUTPUT must not name a file that the run reads or writes.
bool output_is_free(const std::string& output, PictureKind kind, const RunState& run)
{
    const std::pair<const char*, std::string> taken[] = {
        {"the input file", run.input_name},
        {"the configuration file", "vemta.sys"},
        {"the temporary file", run.paths.tempdir},
    };
    for (const auto& [what, path] : taken) {
        if (names_same_file(output, path)) {
            std::printf("vemta-wheel: The %s %s would replace %s.\n", output_word(kind),
                        output.c_str(), what);
            return false;
        }
    }
    return true;
}

// Standard output must not be the file that OUTPUT replaces: the report
// would go into it and be lost with it at the rename.
bool output_is_not_stdout(const std::string& output, PictureKind kind)
{
    if (is_exactly(STDOUT_FILENO, output)) {
        std::fprintf(stderr, "vemta-wheel: standard output is the %s %s; nothing was written.\n",
                     output_word(kind), output.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // As for vemta: no file may take a closed standard descriptor, and a
    // report without standard output would reach nobody.
    StandardDescriptors standard = reopen_closed_standard_descriptors();
    if (!standard.opened)
        return 1;
    if (standard.output_closed) {
        std::fputs("vemta-wheel: standard output is closed; the report has nowhere to go.\n",
                   stderr);
        return 1;
    }
    int arg_count = argc - 1;
    if (arg_count >= 1 && is_help_switch(argv[1])) {
        display_wheel_help();
        return finish(0);
    }
    if (arg_count >= 1 && std::string_view(argv[1]) == "--version") {
        std::fputs("vemta-wheel " VEMTA_VERSION "\n", stdout);
        return finish(0);
    }
    if (arg_count < 2 || arg_count > 4) {
        std::fputs("vemta-wheel: Wrong number of arguments! Type 'vemta-wheel --help' to get a "
                   "short online help.\n",
                   stdout);
        return finish(1);
    }
    const std::string output = argv[2];
    std::optional<PictureKind> kind = picture_kind(output);
    if (!kind) {
        std::printf("vemta-wheel: The output %s must be named *.svg, *.html, *.json or *.csv.\n",
                    output.c_str());
        return finish(1);
    }
    if (!output_is_not_stdout(output, *kind))
        return finish(1);

    RunState run;
    run.input_name = argv[1];
    if (!open_run(run, std::span<const char* const>(argv + 3, argv + argc)))
        return finish(1);
    if (!output_is_free(output, *kind, run))
        return finish(1);
    if (!read_chart(run))
        return finish(1);

    PictureText text = picture_text(run.notes, run.chiron_missing);
    // A picture without the page's table lists the positions that its
    // compact labels leave out.
    text.list_compact_positions = *kind == PictureKind::svg;
    std::string content;
    if (is_picture(*kind)) {
        WheelLayout layout = lay_out_wheel(run.tables, run.timings, run.rhythm, text);
        content = *kind == PictureKind::svg ? render_svg(layout, text, true)
                                            : render_html(layout, text, run.timings, run.input_name);
    } else {
        DataRun data{run.input_name, run.rhythm, &run.tables};
        content = *kind == PictureKind::json ? render_json(data, text, run.timings)
                                             : render_csv(data, text, run.timings);
    }
    PendingPicture picture;
    if (!picture.write(output, content, output_word(*kind)))
        return finish(1);

    print_report(run.timings, run.input_name, run.rhythm, run.chiron_missing);
    // The new file takes OUTPUT's place only once the report is out.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return finish(1);
    if (!picture.commit())
        return finish(1);
    if (!close_run(run))
        return finish(1);
    return finish(0);
}
