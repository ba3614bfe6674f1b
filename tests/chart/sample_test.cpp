// The towns as people write them, group by group over the whole atlas:
// each town typed as its group is typed, and what PLACE gives for it.  A
// chart for another town than the one typed is never written; the shares
// written for the town and refused with a list that holds it are printed
// (the README's table of them comes from here).
#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include "atlas.h"
#include "fold.h"
#include "places.h"

namespace {

const chart::Places& atlas()
{
    static const chart::Places places = [] {
        std::vector<chart::Town> towns;
        std::string_view error;
        if (!chart::load_atlas(towns, error))
            throw std::runtime_error(std::string(error));
        return chart::Places(std::move(towns));
    }();
    return places;
}

struct Shares {
    int typed = 0;
    int written = 0;  // for the town meant
    int listed = 0;   // refused, with a list that holds the town meant
    int refused = 0;  // refused without it
    int wrong = 0;    // written for another town
};

// What a run does with `place` typed for `town`: it writes a chart only
// for one town at a level other than a prefix.
void count(const std::string& place, int town, Shares& shares)
{
    chart::Found found = atlas().find(place);
    ++shares.typed;
    bool held = std::find(found.towns.begin(), found.towns.end(), town) != found.towns.end();
    if (found.towns.size() == 1 && found.level != chart::Level::prefix) {
        if (found.towns[0] == town) {
            ++shares.written;
        } else {
            ++shares.wrong;
            ADD_FAILURE() << place << " gives " << atlas().towns()[found.towns[0]].id
                          << ", not " << atlas().towns()[town].id;
        }
    } else if (held) {
        ++shares.listed;
    } else {
        ++shares.refused;
    }
}

void report(const char* group, const Shares& s)
{
    auto share = [&](int n) { return s.typed == 0 ? 0.0 : 100.0 * n / s.typed; };
    std::printf("| %s | %d | %.1f %% | %.1f %% | %.1f %% | %d |\n", group, s.typed,
                share(s.written), share(s.listed), share(s.refused), s.wrong);
    EXPECT_GT(s.typed, 0) << group;
    EXPECT_EQ(s.wrong, 0) << group;
}

bool is_country_code(std::string_view code)
{
    for (const chart::Town& town : atlas().towns()) {
        if (town.country_code == code)
            return true;
    }
    return false;
}

// The towns of the atlas that `pick` gives a typed form for.
Shares each_town(const std::function<std::vector<std::string>(const chart::Town&)>& typed)
{
    Shares shares;
    const std::vector<chart::Town>& towns = atlas().towns();
    for (std::size_t i = 0; i < towns.size(); ++i) {
        for (const std::string& place : typed(towns[i]))
            count(place, static_cast<int>(i), shares);
    }
    return shares;
}

std::string text(std::string_view view)
{
    return std::string(view);
}

TEST(Sample, NoChartForATownNobodyNamed)
{
    std::printf("| group | typed | written for the town | refused, listing it | refused "
                "without it | written for another town |\n| --- | --- | --- | --- | --- | "
                "--- |\n");
    // "Town, XX" where XX is the town's state code and also a country's,
    // and "Town, Georgia".
    struct Letters {
        const char* country;
        const char* name;
        const char* letters;
    };
    const Letters provinces[] = {
        {"CA", "Newfoundland and Labrador", "NL"}, {"CA", "Prince Edward Island", "PE"},
        {"CA", "Saskatchewan", "SK"}, {"CA", "Yukon Territory", "YT"}, {"CA", "Nunavut", "NU"},
        {"CA", "Alberta", "AB"}, {"CA", "British Columbia", "BC"}, {"CA", "Manitoba", "MB"},
        {"CA", "New Brunswick", "NB"}, {"CA", "Nova Scotia", "NS"}, {"CA", "Ontario", "ON"},
        {"CA", "Quebec", "QC"}, {"CA", "Northwest Territories", "NT"},
    };
    report("US and Canada, `Town, XX` with XX also a country's code, and `Town, Georgia`",
           each_town([&](const chart::Town& t) -> std::vector<std::string> {
               std::string letters;
               if (t.country_code == "US")
                   letters = text(t.state_code);
               for (const Letters& p : provinces) {
                   if (t.country_code == p.country && t.state == p.name)
                       letters = p.letters;
               }
               // Georgia, the one state whose name is a country's.
               if (t.country_code == "US" && t.state == "Georgia")
                   return {text(t.name) + ", " + letters, text(t.name) + ", Georgia"};
               if (letters.empty() || !is_country_code(letters))
                   return {};
               return {text(t.name) + ", " + letters};
           }));
    const Letters states[] = {
        {"AU", "Australian Capital Territory", "ACT"}, {"AU", "New South Wales", "NSW"},
        {"AU", "Northern Territory", "NT"}, {"AU", "Queensland", "QLD"},
        {"AU", "South Australia", "SA"}, {"AU", "Tasmania", "TAS"}, {"AU", "Victoria", "VIC"},
        {"AU", "Western Australia", "WA"},
    };
    report("Australia, `Town, NSW`", each_town([&](const chart::Town& t) -> std::vector<std::string> {
               for (const Letters& s : states) {
                   if (t.country_code == s.country && t.state == s.name)
                       return {text(t.name) + ", " + s.letters};
               }
               return {};
           }));
    // Typed without marks: the plain letters, and where the language
    // writes them out (ae, oe, ue, aa) that form too.
    for (const char* country : {"DE", "DK", "NO", "SE", "PL", "CZ", "VN"}) {
        bool spelled = std::string_view("DE DK NO SE").find(country) != std::string_view::npos;
        std::string group = std::string(country) + ", the name without its marks" +
                            (spelled ? " (plain and written out)" : "");
        report(group.c_str(), each_town([&](const chart::Town& t) -> std::vector<std::string> {
                   std::string plain;
                   if (t.country_code != country || !chart::ascii_only(t.name, plain) ||
                       plain == t.name)
                       return {};
                   std::vector<std::string> typed = {plain};
                   if (spelled) {
                       std::string written = chart::name_key(t.name, true);
                       if (written != chart::name_key(plain))
                           typed.push_back(written);
                   }
                   return typed;
               }));
    }
    // Saint, Sainte, Mount, Fort and their short forms, each written the
    // other ways.
    const std::vector<std::vector<std::string>> forms = {
        {"St ", "St. ", "Saint "}, {"Ste ", "Ste. ", "Sainte "}, {"Mt ", "Mt. ", "Mount "},
        {"Ft ", "Ft. ", "Fort "}, {"St-", "St.-", "Saint-"}, {"Ste-", "Ste.-", "Sainte-"}};
    report("`St`, `Saint`, `Mt`, `Mount`, `Ft`, `Fort` written the other ways",
           each_town([&](const chart::Town& t) -> std::vector<std::string> {
               std::vector<std::string> typed;
               for (const std::vector<std::string>& words : forms) {
                   for (const std::string& word : words) {
                       if (!t.name.starts_with(word))
                           continue;
                       for (const std::string& other : words) {
                           if (other != word)
                               typed.push_back(other + text(t.name.substr(word.size())));
                       }
                   }
               }
               return typed;
           }));
    report("`X City` typed as X", each_town([&](const chart::Town& t) -> std::vector<std::string> {
               if (t.name.size() > 5 && t.name.ends_with(" City"))
                   return {text(t.name.substr(0, t.name.size() - 5))};
               return {};
           }));
}

}  // namespace
