// vemta-chart: the entry point; the program is in cli.cpp and what it calls.
#include "run.h"
#include "standard_descriptors.h"

int main(int argc, char** argv)
{
    // A closed standard descriptor would be taken by the first file opened,
    // and the line that says what a file holds would go into a chart file.
    // The files are the result; without standard output they are still
    // written, and the line goes nowhere.
    if (!reopen_closed_standard_descriptors().opened)
        return 1;
    return chart::run_chart(argc, argv);
}
