// The atlas and PLACE: the records read in place, the names of one town
// in other languages and spellings, the forms of country and state, and
// every candidate's printed PLACE text selecting exactly its town.
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "atlas.h"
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

std::string_view id_of(const chart::Found& found)
{
    return found.towns.size() == 1 ? atlas().towns()[found.towns[0]].id : "(not one town)";
}

TEST(Atlas, RecordsAreReadWhole)
{
    const std::vector<chart::Town>& towns = atlas().towns();
    ASSERT_EQ(towns.size(), 24361u);
    int munich = atlas().by_id("2867714");
    ASSERT_GE(munich, 0);
    const chart::Town& town = towns[munich];
    EXPECT_EQ(town.name, "Munich");
    EXPECT_EQ(town.state, "Bavaria");
    EXPECT_EQ(town.country_code, "DE");
    EXPECT_EQ(town.country, "Germany");
    EXPECT_EQ(town.zone, "Europe/Berlin");
    EXPECT_EQ(town.population, 1260391u);
    EXPECT_DOUBLE_EQ(town.latitude, 48.13743);
    EXPECT_DOUBLE_EQ(town.longitude, 11.57549);
    for (const chart::Town& t : towns) {
        ASSERT_FALSE(t.name.empty()) << t.id;
        ASSERT_NE(t.zone.find('/'), std::string_view::npos) << t.id;
        ASSERT_LE(std::abs(t.latitude), 90.0) << t.id;
        ASSERT_LE(std::abs(t.longitude), 180.0) << t.id;
    }
}

TEST(Atlas, DamagedDataIsRefusedNotRead)
{
    // The first records of the real array, cut and then framed as an array
    // of their own, must parse; cut anywhere else, they must not crash.
    const unsigned char good[] = {
        // One record: "1" "A" "" "" "DE" "G" "E/B", population 7, 1.5, 2.5
        '1', 0, 'A', 0, 0, 0, 'D', 'E', 0, 'G', 0, 'E', '/', 'B', 0, 0,  // strings, pad to 16
        7, 0, 0, 0, 0, 0, 0, 0,                                          // population, pad
        0, 0, 0, 0, 0, 0, 0xF8, 0x3F,                                    // 1.5
        0, 0, 0, 0, 0, 0, 0x04, 0x40,                                    // 2.5
        15, 11, 9, 6, 5, 4, 2,  // ends of the strings, the last first
        47,                     // the array's one offset: the record's end
    };
    std::vector<chart::Town> towns;
    ASSERT_TRUE(chart::parse_atlas(good, sizeof good, towns));
    ASSERT_EQ(towns.size(), 1u);
    EXPECT_EQ(towns[0].id, "1");
    EXPECT_EQ(towns[0].country_code, "DE");
    EXPECT_EQ(towns[0].zone, "E/B");
    EXPECT_EQ(towns[0].population, 7u);
    EXPECT_EQ(towns[0].latitude, 1.5);
    EXPECT_EQ(towns[0].longitude, 2.5);
    for (std::size_t size = 1; size < sizeof good; ++size) {
        std::vector<unsigned char> cut(good, good + size);
        cut.back() = static_cast<unsigned char>(size - 1);
        chart::parse_atlas(cut.data(), cut.size(), towns);
    }
    unsigned char bad[sizeof good];
    std::memcpy(bad, good, sizeof good);
    bad[46] = 200;  // the first string's end beyond the record
    EXPECT_FALSE(chart::parse_atlas(bad, sizeof bad, towns));
}

TEST(Places, OneTownByEveryNameAndSpelling)
{
    struct {
        const char* place;
        const char* id;
        chart::Level level;
    } cases[] = {
        {"München", "2867714", chart::Level::translated},
        {"MÜNCHEN", "2867714", chart::Level::translated},
        {"Munchen", "2867714", chart::Level::translated},
        {"Munich", "2867714", chart::Level::whole},
        {"Monaco di Baviera", "2867714", chart::Level::translated},
        {"munich, bavaria, germany", "2867714", chart::Level::whole},
        {"Munich, Bayern, DE", "0", chart::Level::none},
        {"Brooklyn", "5110302", chart::Level::whole},
        {"Brooklyn, New York, US", "5110302", chart::Level::whole},
        {"Brooklyn, NY, USA", "5110302", chart::Level::whole},
        {"Brooklyn, New York", "5110302", chart::Level::whole},
        {"London, UK", "2643743", chart::Level::whole},
        {"London, England, United Kingdom", "2643743", chart::Level::whole},
        {"London, Ontario, Canada", "6058560", chart::Level::whole},
        {"London, ON, CA", "6058560", chart::Level::whole},
        {"Grenchen, Solothurn, CH", "2660512", chart::Level::whole},
        {"Grenchen, Canton of Solothurn, Switzerland", "2660512", chart::Level::whole},
        {"Seoul, South Korea", "1835848", chart::Level::whole},
        {"Burgdorf, Hanover, Lower Saxony, DE", "2941405", chart::Level::whole},
        {"Burgdorf, Hanover", "0", chart::Level::none},  // split as town and state
        {"Mönchengl", "2869894", chart::Level::prefix},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        chart::Found found = atlas().find(c.place);
        EXPECT_EQ(found.level, c.level);
        if (c.level != chart::Level::none) {
            EXPECT_EQ(id_of(found), c.id);
        }
    }
}

TEST(Places, SeveralTownsAtTheBestLevelAreNoChoiceOfOurs)
{
    struct {
        const char* place;
        std::size_t towns;
    } cases[] = {{"London", 2}, {"Dublin", 4}, {"Springfield", 8}, {"Brooklyn P", 1},
                 {"Paris", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        chart::Found found = atlas().find(c.place);
        EXPECT_EQ(found.towns.size(), c.towns);
        for (std::size_t i = 1; i < found.towns.size(); ++i)
            EXPECT_GE(atlas().towns()[found.towns[i - 1]].population,
                      atlas().towns()[found.towns[i]].population);
    }
}

// Every candidate's PLACE text, fed back, selects exactly its town: the
// towns that share a name with another, and a sample of all the others.
TEST(Places, EveryPrintedPlaceTextSelectsItsTown)
{
    const std::vector<chart::Town>& towns = atlas().towns();
    std::vector<int> sample;
    for (const char* name : {"London", "Dublin", "Springfield", "Paris", "Brooklyn", "Richmond",
                             "Frankfurt", "Burgdorf, Hanover"}) {
        for (int town : atlas().find_all(name))
            sample.push_back(town);
    }
    std::mt19937 random(20261231);
    std::uniform_int_distribution<int> any(0, static_cast<int>(towns.size()) - 1);
    for (int i = 0; i < 300; ++i)
        sample.push_back(any(random));
    int by_id = 0;
    for (int town : sample) {
        std::string text = atlas().selecting_text(town);
        SCOPED_TRACE(text);
        if (text.rfind("--place-id ", 0) == 0) {
            EXPECT_EQ(atlas().by_id(text.substr(11)), town);
            ++by_id;
            continue;
        }
        chart::Found found = atlas().find(text);
        ASSERT_EQ(found.towns.size(), 1u);
        EXPECT_EQ(found.towns[0], town);
        EXPECT_EQ(atlas().candidate_line(town).rfind("  " + text + "  population ", 0), 0u);
    }
    // Only towns that the atlas holds twice with the same name, state and
    // country need their id.
    EXPECT_LT(by_id, 20);
}

TEST(Places, NearestNamesOfAnUnknownTown)
{
    EXPECT_EQ(atlas().nearest_names("Londn", 3),
              (std::vector<std::string>{"London", "Lodz", "Loudi"}));
    EXPECT_EQ(atlas().find("Xyzzy").level, chart::Level::none);
}

TEST(Places, CoordinatesToTheMinute)
{
    EXPECT_EQ(chart::coordinates_text(chart::arc_minutes(40.6501), chart::arc_minutes(-73.94958)),
              "40:39N 73:57W");
    EXPECT_EQ(chart::coordinates_text(chart::arc_minutes(-33.8679), chart::arc_minutes(151.2073)),
              "33:52S 151:12E");
    EXPECT_EQ(chart::coordinates_text(0, 0), "0:00N 0:00E");
}

}  // namespace
