// The atlas and PLACE: the records read in place, the names of one town
// in other languages and spellings, the forms of country and state, and
// every candidate's printed PLACE text selecting exactly its town.
#include <cstdio>
#include <cstring>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "atlas.h"
#include "catalogs.h"
#include "fold.h"
#include "names.h"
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
    const struct {
        std::size_t at;
        unsigned char value;
        const char* damage;
    } damaged[] = {
        {46, 200, "the first string's end beyond the record"},
        {46, 1, "the first string's end not after its NUL"},
        {45, 2, "the second string ending where the first does"},
        {41, 12, "the sixth string's end not after its NUL"},
    };
    for (const auto& d : damaged) {
        unsigned char bad[sizeof good];
        std::memcpy(bad, good, sizeof good);
        bad[d.at] = d.value;
        EXPECT_FALSE(chart::parse_atlas(bad, sizeof bad, towns)) << d.damage;
    }

    // Two such records, the second at the next multiple of 8, and the
    // array's offsets of their ends; the first end beyond the offsets is
    // refused.
    std::vector<unsigned char> two(good, good + sizeof good - 1);
    two.push_back(0);
    two.insert(two.end(), good, good + sizeof good - 1);
    two.push_back(47);
    two.push_back(95);
    ASSERT_TRUE(chart::parse_atlas(two.data(), two.size(), towns));
    EXPECT_EQ(towns.size(), 2u);
    two[two.size() - 2] = 96;
    EXPECT_FALSE(chart::parse_atlas(two.data(), two.size(), towns));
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

// As people in the US, Germany and elsewhere write their towns.
TEST(Places, TownsAsPeopleWriteThem)
{
    struct {
        const char* place;
        const char* id;
        chart::Level level;
    } cases[] = {
        // State codes that are also country codes, read both ways.
        {"Springfield, IL", "4250542", chart::Level::whole},
        {"Burlingame, CA", "5331920", chart::Level::whole},
        {"Athens, GA", "4180386", chart::Level::whole},
        {"Columbus, IN", "4256038", chart::Level::whole},
        {"Aurora, CO", "5412347", chart::Level::whole},
        {"Portland, OR", "5746545", chart::Level::whole},
        {"Athens, Georgia", "4180386", chart::Level::whole},
        {"Perth, WA", "2063523", chart::Level::whole},
        {"Newcastle, NSW", "2155472", chart::Level::whole},
        {"Newcastle, NSW, Australia", "2155472", chart::Level::whole},
        {"Whitehorse, Yukon", "6180550", chart::Level::whole},
        {"Aurora, ON", "5888377", chart::Level::whole},
        // Without their marks, plain or written out.
        {"Koeln", "2886242", chart::Level::translated},
        {"Koln", "2886242", chart::Level::translated},
        {"Köln", "2886242", chart::Level::translated},
        {"KOELN", "2886242", chart::Level::translated},
        {"Muenchen", "2867714", chart::Level::translated},
        {"Nuernberg", "2861650", chart::Level::translated},
        {"Duesseldorf", "2934246", chart::Level::whole},
        {"Dusseldorf", "2934246", chart::Level::whole},
        {"Du\xCC\x88sseldorf", "2934246", chart::Level::whole},  // a combining diaeresis
        {"Plonsk", "762021", chart::Level::whole},
        {"\tBerlin\t,\tDE\t", "2950159", chart::Level::whole},  // tabs around the parts
        // The atlas's own name written out, typed with the marks.
        {"Wülfrath", "2805910", chart::Level::whole},
        {"Lörrach", "2875881", chart::Level::whole},
        {"Kawm Hamadah", "353828", chart::Level::whole},
        // Short words, apostrophes, "City".
        {"St Petersburg, RU", "498817", chart::Level::whole},
        {"Saint Petersburg, Florida", "4171563", chart::Level::whole},
        {"Fort Pierce", "4156018", chart::Level::whole},
        {"Ft Pierce", "4156018", chart::Level::whole},
        {"Pervomays’k, Luhansk, UA", "697592", chart::Level::whole},
        {"Kuwait", "285787", chart::Level::whole},
        {"Salt Lake", "5780993", chart::Level::whole},
        {"Ho Chi Minh", "1566083", chart::Level::whole},
        {"Guatemala, GT", "3598132", chart::Level::whole},
        // A hyphen typed as a blank, and a blank as a hyphen.
        {"St Etienne", "2980291", chart::Level::whole},
        {"Saint Etienne, France", "2980291", chart::Level::whole},
        {"Winston Salem", "4499612", chart::Level::whole},
        {"Sainte Julie", "6137941", chart::Level::whole},
        {"Aix en Provence", "3038354", chart::Level::whole},
        {"Frankfurt-am-Main", "2925533", chart::Level::whole},
        // Countries in other languages and by common English names.
        {"Köln, Deutschland", "2886242", chart::Level::translated},
        {"Wien, Österreich", "2761369", chart::Level::translated},
        {"Wien, Oesterreich", "2761369", chart::Level::translated},
        // The English name's "oe" typed as the letter it spells out.
        {"Tórshavn, Farö Islands", "2611396", chart::Level::whole},
        {"Genève, Suisse", "2660646", chart::Level::translated},
        {"Kinshasa, Democratic Republic of the Congo", "2314302", chart::Level::whole},
        {"Banjul, Gambia", "2413876", chart::Level::whole},
        {"Vienna, Austria", "2761369", chart::Level::whole},
        // The atlas's first town, by its name in Russian.
        {"Эскальдес-Энджордани", "3040051", chart::Level::translated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        chart::Found found = atlas().find(c.place);
        EXPECT_EQ(found.level, c.level);
        EXPECT_EQ(id_of(found), c.id);
        EXPECT_FALSE(found.unknown_region);
    }
}

// Where a text may mean several towns, all of them, each with the text
// that selects it; a name only begun is never one town.
TEST(Places, TextsOfSeveralTownsListThemAll)
{
    struct {
        const char* place;
        chart::Level level;
        std::vector<const char*> ids;
    } cases[] = {
        {"St. Petersburg", chart::Level::whole, {"498817", "4171563"}},
        {"St Petersburg", chart::Level::whole, {"498817", "4171563"}},
        {"Mexico", chart::Level::whole, {"3530597", "1699805"}},
        {"Pervomays'k, UA", chart::Level::whole, {"697593", "697592"}},
        {"Pervomaysk, UA", chart::Level::whole, {"697593", "697592"}},
        {"Perth", chart::Level::whole, {"2063523", "2640358"}},
        {"Pervomays", chart::Level::prefix, {"697593", "697592", "697576"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        chart::Found found = atlas().find(c.place);
        EXPECT_EQ(found.level, c.level);
        std::vector<std::string> ids;
        for (int town : found.towns)
            ids.emplace_back(atlas().towns()[town].id);
        EXPECT_EQ(ids, std::vector<std::string>(c.ids.begin(), c.ids.end()));
        for (int town : found.towns) {
            std::string text = atlas().selecting_text(town);
            SCOPED_TRACE(text);
            if (text.rfind("--place-id ", 0) != 0) {
                EXPECT_EQ(id_of(atlas().find(text)), atlas().towns()[town].id);
            }
        }
    }
    chart::Found panama = atlas().find("Panama");
    ASSERT_EQ(panama.towns.size(), 2u);
    EXPECT_EQ(atlas().candidate_line(panama.towns[0]),
              "  Panama City, PA  population 408168, 9:00N 79:31W, America/Panama");
    EXPECT_EQ(atlas().candidate_line(panama.towns[1]).rfind("  Panama City, US  population", 0), 0u);
}

// A last part that names no country and no state is said to be so, with
// or without the countries' names in other languages.
TEST(Places, UnknownCountriesAreToldApart)
{
    EXPECT_TRUE(atlas().country_translations());
    EXPECT_TRUE(atlas().unknown_region("Köln, Deutschlnd"));
    EXPECT_TRUE(atlas().find("Köln, Deutschlnd").unknown_region);
    EXPECT_TRUE(atlas().unknown_region("Munich, Bavaria, Bayern"));
    EXPECT_FALSE(atlas().unknown_region("Munich, Bayern, DE"));  // no such state: no town
    EXPECT_FALSE(atlas().unknown_region("Springfield, Illinois"));
    EXPECT_FALSE(atlas().unknown_region("Munich"));
    std::vector<chart::Town> towns = atlas().towns();
    chart::Places without(std::move(towns), nullptr, "/nonexistent");
    EXPECT_FALSE(without.country_translations());
    EXPECT_TRUE(without.find("Köln, Deutschland").unknown_region);
    EXPECT_EQ(id_of(without.find("Köln, Germany")), "2886242");
    EXPECT_EQ(id_of(without.find("Banjul, Gambia")), "2413876");
}

// A table of the countries' names is read up to 4 MiB; a larger file is
// no such table, and its names are not taken.
TEST(Places, ACountryTableUpToItsSizeLimit)
{
    char folder[] = "/tmp/vemta-iso-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string json = std::string(folder) + "/json";
    ASSERT_EQ(::mkdir(json.c_str(), 0700), 0);
    const std::string table = json + "/iso_3166-1.json";
    const std::string names = "{\"3166-1\": [{\"alpha_2\": \"DE\", \"name\": \"Vemtaland\"}]}\n";
    for (std::size_t size : {std::size_t(4) << 20, (std::size_t(4) << 20) + 1}) {
        SCOPED_TRACE(size);
        std::string text = names + std::string(size - names.size(), ' ');
        std::FILE* file = std::fopen(table.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
        ASSERT_EQ(std::fclose(file), 0);
        std::vector<chart::Town> towns = atlas().towns();
        chart::Places places(std::move(towns), nullptr, folder);
        EXPECT_EQ(id_of(places.find("Köln, Vemtaland")),
                  size == std::size_t(4) << 20 ? "2886242" : "(not one town)");
    }
    std::remove(table.c_str());
    ::rmdir(json.c_str());
    ::rmdir(folder);
}

// Catalogs of a town's and of a country's name in another language whose
// only message is that name, with no header before it.
TEST(Places, CatalogsOfOneMessage)
{
    char folder[] = "/tmp/vemta-catalogs-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string language = std::string(folder) + "/xx";
    const std::string messages = language + "/LC_MESSAGES";
    ASSERT_EQ(::mkdir(language.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(messages.c_str(), 0700), 0);
    // Magic, revision, one message, its key's and its text's entries at 28
    // and 36, no hash table; the two strings from 44 on.
    auto write_catalog = [&](const char* name, std::uint32_t key_length, std::uint32_t text_length,
                             const std::string& strings) {
        const std::uint32_t words[] = {0x950412de, 0, 1, 28, 36, 0, 0, key_length, 44,
                                       text_length, 44 + key_length + 1};
        std::string bytes(reinterpret_cast<const char*>(words), sizeof words);
        bytes += strings;
        std::FILE* file = std::fopen((messages + "/" + name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        ASSERT_EQ(std::fclose(file), 0);
    };
    write_catalog(chart::country_catalog, 7, 9, std::string("Germany\0Vemtanien\0", 18));
    write_catalog(chart::town_catalog, 7, 10, std::string("2886242\0Vemtastadt\0", 19));
    std::vector<chart::Town> towns = atlas().towns();
    chart::Places places(std::move(towns), folder);
    // Searched twice: the second search reads all the catalogs' names at
    // once.
    for (int search = 0; search < 2; ++search) {
        EXPECT_EQ(id_of(places.find("Cologne, Vemtanien")), "2886242");
        EXPECT_EQ(id_of(places.find("Vemtastadt")), "2886242");
    }
    std::remove((messages + "/" + chart::country_catalog).c_str());
    std::remove((messages + "/" + chart::town_catalog).c_str());
    ::rmdir(messages.c_str());
    ::rmdir(language.c_str());
    ::rmdir(folder);
}

// The longest PLACE that can name a town is the longest town, state and
// country together; nothing longer is looked for, and the nearest names
// of the longest cost no more than a few towns' worth.
TEST(Places, NoPlaceLongerThanAnyTownStateAndCountry)
{
    std::size_t town = chart::longest_text(chart::town_catalog);
    std::size_t state = 0;
    std::size_t country = chart::longest_text(chart::country_catalog);
    for (const chart::Town& t : atlas().towns()) {
        town = std::max(town, t.name.size());
        state = std::max(state, t.state.size());
        country = std::max(country, t.country.size());
    }
    std::size_t longest = atlas().longest_place();
    EXPECT_EQ(longest, town + state + country + 16);
    std::string place = "Munich" + std::string(longest - 6, ' ');
    EXPECT_FALSE(atlas().too_long(place));
    EXPECT_EQ(id_of(atlas().find(place)), "2867714");
    place += ' ';
    EXPECT_TRUE(atlas().too_long(place));
    EXPECT_EQ(atlas().find(place).level, chart::Level::none);
    EXPECT_TRUE(atlas().find_all(place).empty());
    EXPECT_TRUE(atlas().nearest_names(place, 3).empty());
    EXPECT_FALSE(atlas().unknown_region(place + ", Xyz"));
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

// The bounded search gives what comparing every name in full and sorting
// them all gives, for short, long and odd names.
TEST(Places, NearestNamesAsAFullSearchGivesThem)
{
    const std::vector<chart::Town>& towns = atlas().towns();
    auto full = [&](const std::string& typed, std::size_t count) {
        std::string key = chart::name_key(typed);
        struct Near {
            std::size_t distance;
            std::uint32_t population;
            std::size_t town;
        };
        std::vector<Near> all;
        for (std::size_t i = 0; i < towns.size(); ++i) {
            std::string name = chart::name_key(towns[i].name);
            all.push_back({astrocalc::edit_distance(key, name), towns[i].population, i});
        }
        std::sort(all.begin(), all.end(), [](const Near& a, const Near& b) {
            if (a.distance != b.distance)
                return a.distance < b.distance;
            if (a.population != b.population)
                return a.population > b.population;
            return a.town < b.town;
        });
        std::vector<std::string> names;
        for (const Near& n : all) {
            std::string name(towns[n.town].name);
            if (names.size() < count && std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
        return names;
    };
    for (const char* typed : {"Frankfrut", "Pribor", "a", "Xq", "Chak Two Hundred Forty-nine",
                              "Nwe Yrok", "Saint Petersbrg", "Zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"}) {
        SCOPED_TRACE(typed);
        for (std::size_t count : {1u, 3u, 7u})
            EXPECT_EQ(atlas().nearest_names(typed, count), full(typed, count));
    }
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
