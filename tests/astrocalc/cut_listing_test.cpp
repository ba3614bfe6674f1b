// Listings cut short at every byte.
//
// A copy or a save that broke off leaves a listing that ends anywhere: in
// the middle of a number, at a row's line end, before a label is whole.
// The calculator lists a set of charts (Placidus and not, with and
// without Chiron, both hemispheres); each listing, with LF and with CRLF
// line ends, is cut at every byte and ended there, by a Ctrl-Z, or by a
// Ctrl-Z with the rest of the listing behind it.  Every cut is read in
// this process the way a run reads its temporary file.  A cut may end the
// run with an error; when it does not, its whole output must be the whole
// listing's, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "calc_support.h"
#include "report.h"
#include "run.h"

namespace {

// Standard output of this process into a file of its own between start()
// and take(), which hands out what was written meanwhile.  Outside, it is
// the test's own (where its failures are told).
class CapturedStdout {
public:
    CapturedStdout() : saved_(dup(STDOUT_FILENO)), file_(memfd_create("captured-stdout", MFD_CLOEXEC))
    {
        if (saved_ < 0 || file_ < 0)
            throw std::runtime_error("cannot capture standard output");
    }
    ~CapturedStdout()
    {
        close(saved_);
        close(file_);
    }
    CapturedStdout(const CapturedStdout&) = delete;
    CapturedStdout& operator=(const CapturedStdout&) = delete;

    void start()
    {
        std::fflush(stdout);
        if (ftruncate(file_, 0) != 0 || lseek(file_, 0, SEEK_SET) != 0 || dup2(file_, STDOUT_FILENO) < 0)
            throw std::runtime_error("cannot capture standard output");
    }

    std::string take()
    {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        std::string text;
        char block[4096];
        for (off_t at = 0;;) {
            ssize_t n = pread(file_, block, sizeof block, at);
            if (n <= 0)
                break;
            text.append(block, static_cast<std::size_t>(n));
            at += n;
        }
        return text;
    }

private:
    int saved_;
    int file_;
};

struct Outcome {
    bool reported = false;
    std::string out;
};

// Reads `listing` as a run reads its temporary file, then prints the
// report when the run gets that far.
class ListingRun {
public:
    ListingRun() : fd_(memfd_create("listing", MFD_CLOEXEC))
    {
        if (fd_ < 0)
            throw std::runtime_error("memfd_create failed");
    }
    ~ListingRun() { close(fd_); }
    ListingRun(const ListingRun&) = delete;
    ListingRun& operator=(const ListingRun&) = delete;

    Outcome run(const std::string& listing)
    {
        if (ftruncate(fd_, 0) != 0 || pwrite(fd_, listing.data(), listing.size(), 0) !=
                                              static_cast<ssize_t>(listing.size()) ||
            lseek(fd_, 0, SEEK_SET) != 0)
            throw std::runtime_error("cannot write the listing");
        ChartTables tables;
        ListingNotes notes;
        int chiron_missing = 0;
        Outcome outcome;
        captured_.start();
        outcome.reported = chart_from_listing(fd_, 0, tables, notes, chiron_missing);
        if (outcome.reported)
            print_report(time_bodies(tables, 7, chiron_missing), "chart.txt", 7, chiron_missing);
        outcome.out = captured_.take();
        return outcome;
    }

private:
    int fd_;
    CapturedStdout captured_;
};

struct Chart {
    std::string name;
    std::string line;  // the chart info file's chart
};

const std::vector<Chart> charts = {
    {"Munich 1978", "/qb 8 21 1978 2:40:00 ST -1:00 11:30:00E 48:08:00N"},
    {"New York 2051", "/qb 1 5 2051 23:10 ST 5:00 74W00 40N42"},
    {"Sydney 1990", "/qb 3 14 1990 6:05 ST -10:00 151E12 33S52"},
    {"Quito 1932", "/qb 11 30 1932 17:45 ST 5:00 78W31 0S13"},
    {"Helsinki 1966", "/qb 6 21 1966 0:30 ST -2:00 24E56 60N10"},
    {"Los Angeles 1969", "/qb 7 20 1969 20:17 ST 8:00 118W15 34N03"},
    // Houses other than Placidus: the listing has no Placidus marker.
    {"Longyearbyen 1995", "/qb 12 21 1995 12:00 ST 1:00E 15E38 78N13"},
    // Before the Chiron file: the listing has no Chiron row.
    {"Paris 1750", "/qb 9 1 1750 22:00 ST 0:00 2E21 48N52"},
};

// The calculator's listing of each chart, as vemta has it made.
const std::vector<std::string>& listings()
{
    static const std::vector<std::string> made = [] {
        std::vector<std::string> texts;
        for (const Chart& chart : charts) {
            Scratch dir;
            dir.write("chart.dat", "@0102\n" + chart.line + "\n");
            RunResult r = run_astrolog(vemta_arguments("chart.dat"), dir.dir());
            if (r.status != 0 || r.out.find("Astrolog 5.40 chart for") != 0)
                throw std::runtime_error("the calculator refused " + chart.name + ": " + r.err);
            texts.push_back(r.out);
        }
        return texts;
    }();
    return made;
}

TEST(CutListing, NoCutReportsAnythingButTheWholeListingsReport)
{
    ListingRun reader;
    for (std::size_t i = 0; i < charts.size(); ++i) {
        for (bool crlf : {false, true}) {
            const std::string whole = crlf ? with_crlf(listings()[i]) : listings()[i];
            const Outcome expected = reader.run(whole);
            ASSERT_TRUE(expected.reported) << charts[i].name << ": " << expected.out;
            for (std::size_t cut = 0; cut < whole.size(); ++cut) {
                const std::string kept = whole.substr(0, cut);
                const std::string ends[] = {kept, kept + '\x1a', kept + '\x1a' + whole.substr(cut)};
                for (const std::string& listing : ends) {
                    Outcome got = reader.run(listing);
                    if (got.reported) {
                        ASSERT_EQ(got.out, expected.out)
                            << charts[i].name << (crlf ? ", CRLF" : ", LF") << ", cut after byte "
                            << cut << " of " << whole.size() << ", "
                            << (listing.size() == cut ? "at the end" : "before a Ctrl-Z") << ":\n"
                            << listing;
                    }
                }
            }
        }
    }
}

}  // namespace
