// vemta-chart: the entry point; the program is in cli.cpp and what it calls.
#include <cstdio>

#include "run.h"
#include "standard_descriptors.h"

int main(int argc, char** argv)
{
    // A closed standard descriptor would be taken by the first file opened,
    // and the line that says what a file holds would go into a chart file.
    // Without standard output that line would reach nobody: the run is
    // refused before it writes anything.
    StandardDescriptors standard = reopen_closed_standard_descriptors();
    if (!standard.opened)
        return 1;
    if (standard.output_closed) {
        std::fputs("vemta-chart: standard output is closed; nothing was written\n", stderr);
        return 1;
    }
    return chart::run_chart(argc, argv);
}
