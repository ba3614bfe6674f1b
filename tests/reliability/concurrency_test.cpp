// Runs that share one temporary file, started all at once.
//
// Sixteen charts, each different in lines spread over the whole listing (a
// listing stitched from two charts cannot pass for either), half of them
// text listings and half chart info files given to a slow Astrolog that
// pauses in the middle of its listing.  Each chart's report when run alone
// is the reference; run together in one directory, every run must give
// exactly its own report, and the directory must end as the runs say.
#include <gtest/gtest.h>

#include <cstdio>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "run_support.h"

namespace {

constexpr int chart_count = 16;
constexpr int rounds = 5;

// The bundled chart with the Sun, Pluto and Chiron and cusp 12 moved by
// `k`; without the Moon when `moonless`.
std::string chart_listing(int k, bool moonless)
{
    std::string text = fixture("natal.txt");
    auto replace = [&text](const std::string& from, const std::string& to) {
        std::size_t at = text.find(from);
        if (at == std::string::npos)
            throw std::logic_error("no " + from);
        text.replace(at, from.size(), to);
    };
    char value[40];
    std::snprintf(value, sizeof value, "%2dLib%02d", 1 + k, 20 + k);
    replace("Sun :  5Lib20", std::string("Sun : ") + value);
    std::snprintf(value, sizeof value, "%2dLib%02d", 10 + k, 3 * k);
    replace("Plut: 15Lib10", std::string("Plut: ") + value);
    std::snprintf(value, sizeof value, "%2dTau%02d", 5 + k, 59 - k);
    replace("Chir: 22Tau14", std::string("Chir: ") + value);
    std::snprintf(value, sizeof value, "%2dCan%02d", 10 + k, k);
    replace("House cusp 12: 17Can45", std::string("House cusp 12: ") + value);
    if (moonless) {
        std::size_t at = text.find("\nMoon");
        text.replace(at + 1, 4, "Mond");
    }
    return text;
}

struct ChartFiles {
    std::string input;    // the name vemta is given
    std::string listing;  // the listing that ends up in the temporary file
};

// Chart k as a text listing (k even) or as a chart info file with its
// listing beside it for the slow Astrolog (k odd).
ChartFiles put_chart(const Scratch& dir, int k, bool moonless)
{
    ChartFiles files;
    files.listing = chart_listing(k, moonless);
    if (k % 2 == 0) {
        files.input = "chart " + std::to_string(k) + ".txt";
        dir.write(files.input, files.listing);
    } else {
        files.input = "chart " + std::to_string(k) + ".dat";
        dir.write(files.input, "@0102\n");
        dir.write(files.input + ".lst", files.listing);
    }
    return files;
}

void put_slow_astrolog(const Scratch& dir)
{
    dir.write("astrolog",
              "#!/bin/sh\n"
              "# The listing of the chart info file named last, with a pause in it.\n"
              "for last in \"$@\"; do :; done\n"
              "head -c 900 \"$last.lst\"\n"
              "sleep 0.02\n"
              "tail -c +901 \"$last.lst\"\n");
    make_executable(dir.path("astrolog"));
}

struct Reference {
    ChartFiles files;
    GuardedResult result;
};

// Each chart run alone in a directory of its own.
std::vector<Reference> references(const std::set<int>& moonless)
{
    std::vector<Reference> refs;
    for (int k = 0; k < chart_count; ++k) {
        Scratch dir;
        dir.write_local_config();
        put_slow_astrolog(dir);
        Reference ref;
        ref.files = put_chart(dir, k, moonless.count(k) != 0);
        ref.result = run_guarded(GuardedRun{{ref.files.input}}, dir.dir());
        refs.push_back(ref);
    }
    return refs;
}

void run_rounds(const std::set<int>& moonless)
{
    std::vector<Reference> refs = references(moonless);
    std::set<std::string> outputs;
    for (int k = 0; k < chart_count; ++k) {
        const GuardedResult& r = refs[k].result;
        ASSERT_EQ(r.status, moonless.count(k) ? 1 : 0) << r.out;
        outputs.insert(r.out);
    }
    // Every successful chart has a report of its own.
    ASSERT_EQ(outputs.size(), chart_count - (moonless.empty() ? 0 : moonless.size() - 1));

    Scratch dir;
    dir.write_local_config();
    put_slow_astrolog(dir);
    for (int k = 0; k < chart_count; ++k)
        put_chart(dir, k, moonless.count(k) != 0);
    const Tree before = snapshot(dir.dir());

    for (int round = 0; round < rounds; ++round) {
        std::vector<GuardedResult> results(chart_count);
        std::latch start(chart_count);
        std::vector<std::thread> runs;
        for (int k = 0; k < chart_count; ++k) {
            runs.emplace_back([&, k] {
                GuardedRun run{{refs[k].files.input}};
                start.arrive_and_wait();
                results[k] = run_guarded(run, dir.dir());
            });
        }
        for (std::thread& t : runs)
            t.join();

        for (int k = 0; k < chart_count; ++k) {
            EXPECT_FALSE(results[k].timed_out) << "round " << round << ", chart " << k;
            EXPECT_EQ(results[k].out, refs[k].result.out) << "round " << round << ", chart " << k;
            EXPECT_EQ(results[k].status, refs[k].result.status) << "round " << round << ", chart " << k;
            // A run that waited long for its turn says so, once.
            EXPECT_TRUE(results[k].err.empty() ||
                        results[k].err == "vemta: waiting for another run that uses ./vemta.tmp\n")
                << "round " << round << ", chart " << k << ": " << results[k].err;
        }
        // A failed run leaves its whole listing behind, unless a later run
        // took the file over and finished; nothing else changes.
        Tree after = snapshot(dir.dir());
        auto temp = after.find("vemta.tmp");
        if (temp != after.end()) {
            bool a_failed_listing = false;
            for (int k : moonless)
                a_failed_listing = a_failed_listing || temp->second == file_entry(refs[k].files.listing);
            EXPECT_TRUE(a_failed_listing) << "round " << round << ": vemta.tmp holds no failed run's listing";
            after.erase(temp);
            std::remove(dir.path("vemta.tmp").c_str());
        }
        EXPECT_EQ(tree_difference(before, after), "") << "round " << round;
    }
}

TEST(Concurrency, SixteenRunsInOneDirectoryEachReportTheirOwnChart)
{
    run_rounds({});
}

TEST(Concurrency, FailedRunsAmongThemLeaveTheirOwnListing)
{
    run_rounds({1, 4, 10, 15});
}

}  // namespace
