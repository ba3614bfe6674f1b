// vemta-chart: the entry point; the program is in cli.cpp and what it calls.
#include "run.h"

int main(int argc, char** argv)
{
    return chart::run_chart(argc, argv);
}
