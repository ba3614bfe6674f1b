// ephemeris: calls of the Swiss Ephemeris for the positions of a chart.
#include "ephemeris.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <swephexp.h>

#include "fields.h"

#ifndef ASTROCALC_EPHE_DIR
#error "ASTROCALC_EPHE_DIR must name the directory of the ephemeris files"
#endif

namespace astrocalc {

namespace {

// The library's number of each body, by the calculator's number.
constexpr int library_body[body_count + 1] = {
    -1, SE_SUN, SE_MOON, SE_MERCURY, SE_VENUS, SE_MARS, SE_JUPITER,
    SE_SATURN, SE_URANUS, SE_NEPTUNE, SE_PLUTO, SE_CHIRON};
constexpr int chiron = 11;

constexpr const char* body_name[body_count + 1] = {
    "",       "the Sun", "the Moon", "Mercury", "Venus",  "Mars",
    "Jupiter", "Saturn", "Uranus",  "Neptune", "Pluto", "Chiron"};

// The library's letter of each house system, by number.
constexpr char library_system[15] = {'P', 'K', 'E', 'C', 'X', 'R', 'O', 'M',
                                     'T', 'B', 'D', 'L', 'W', 'V', 'N'};
constexpr int porphyry = 6;

double normalized(double degrees)
{
    double d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360.0 : d;
}

bool finite_all(const double* values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(values[i]))
            return false;
    }
    return true;
}

// The room for the path of an ephemeris file in the directory.
using EphePath = char[sizeof ASTROCALC_EPHE_DIR + 64];

// The path of the ephemeris file that the library's message says it did
// not find ("SwissEph file 'seas_18.se1' not found in PATH ..."), or false
// when the message names no such file.
bool file_not_found(const char* message, EphePath& path)
{
    const char* start = std::strstr(message, "file '");
    if (start == nullptr || std::strstr(message, "not found") == nullptr)
        return false;
    start += 6;
    const char* end = std::strchr(start, '\'');
    if (end == nullptr || end == start || std::memchr(start, '/', static_cast<std::size_t>(end - start)) != nullptr)
        return false;
    std::snprintf(path, sizeof path, "%s/%.*s", ASTROCALC_EPHE_DIR,
                  static_cast<int>(end - start > 48 ? 48 : end - start), start);
    return true;
}

// Whether the library's message says that the date is beyond what can be
// computed for the body, or that the ephemeris file for the date is not
// there: the files in the directory cover other years.  A file that
// is there but could not be read (a limit on open files, say) is no such
// case.
bool beyond_files(const char* message)
{
    // Chiron's orbit is known only for some thousands of years.
    if (std::strstr(message, "ephemeris is restricted to JD") != nullptr)
        return true;
    EphePath path;
    if (!file_not_found(message, path))
        return false;
    struct stat info {};
    return ::stat(path, &info) != 0 && errno == ENOENT;
}

// The library says "not found" of any file it could not open.  A file that
// is there is opened here to learn the system's reason (too few
// descriptors left, no permission to read it), and that reason is the
// fault; true when the failure is filled so.  Of a file that is not there
// the library's own message tells best (the date is beyond every file).
bool unopenable_file(const char* message, Failure& failure)
{
    EphePath path;
    if (!file_not_found(message, path))
        return false;
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    if (errno == ENOENT)
        return false;
    fail(failure, "cannot open the ephemeris file %s: %s", path, std::strerror(errno));
    return true;
}

// The regular files open in this process beyond the standard three: the
// ephemeris files the library keeps open until swe_close (the switch files
// are closed by now).
void remember_open_files(FilesRead& files)
{
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        long fd = std::strtol(entry->d_name, &end, 10);
        struct stat info {};
        if (end == entry->d_name || *end != '\0' || fd <= STDERR_FILENO || fd == ::dirfd(dir) ||
            ::fstat(static_cast<int>(fd), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        files.add(info.st_dev, info.st_ino);
    }
    ::closedir(dir);
}

}  // namespace

int zone_of(const Moment& chart)
{
    // Local mean time: four minutes of time for each degree east.
    return chart.mean_time ? -chart.longitude_seconds / 15 : chart.zone_seconds;
}

double universal_time(const Moment& chart)
{
    int calendar = is_julian_date(chart.year, chart.month, chart.day) ? SE_JUL_CAL : SE_GREG_CAL;
    // Universal time is the clock time plus the zone (hours west), less
    // daylight saving time; the day may run over into the next or last one.
    double ut_hours = (chart.local_seconds + zone_of(chart) - chart.dst_seconds) / 3600.0;
    return swe_julday(chart.year, chart.month, chart.day, ut_hours, calendar);
}

int house_of(double longitude, const double (&cusp)[13])
{
    for (int h = 1; h <= 11; ++h) {
        double from = cusp[h];
        double to = cusp[h + 1];
        bool inside = from <= to ? from <= longitude && longitude < to
                                 : longitude >= from || longitude < to;
        if (inside)
            return h;
    }
    return 12;
}

bool compute_chart(const Request& request, Chart& chart, FilesRead& opened, Failure& failure)
{
    // The library lets SE_EPHE_PATH override the directory it is given.
    ::unsetenv("SE_EPHE_PATH");
    char ephe_dir[] = ASTROCALC_EPHE_DIR;
    swe_set_ephe_path(ephe_dir);

    const Moment& moment = request.chart;
    int calendar =
        is_julian_date(moment.year, moment.month, moment.day) ? SE_JUL_CAL : SE_GREG_CAL;
    double jd_ut = universal_time(moment);
    chart.weekday = swe_day_of_week(swe_julday(moment.year, moment.month, moment.day, 12.0,
                                               calendar));

    char message[AS_MAXCH] = {};
    for (int k = 1; k <= body_count; ++k) {
        if (!request.listed[k])
            continue;
        double x[6] = {};
        message[0] = '\0';
        int32 flags = swe_calc_ut(jd_ut, library_body[k], SEFLG_SWIEPH | SEFLG_SPEED, x, message);
        if (flags < 0 && k == chiron && beyond_files(message)) {
            chart.chiron_missing = true;
            continue;
        }
        if (flags < 0 && unopenable_file(message, failure))
            return false;
        if (flags < 0)
            return fail(failure, "no position of %s for this date: %s", body_name[k],
                        shown(message).text);
        if (!finite_all(x, 6))
            return fail(failure, "no valid position of %s for this date", body_name[k]);
        if ((flags & SEFLG_SWIEPH) == 0) {
            // The library's built-in positions stand in only beyond the
            // files; a file that fails inside its years is a fault.
            if (!beyond_files(message)) {
                if (unopenable_file(message, failure))
                    return false;
                return fail(failure, "no position of %s from the ephemeris files: %s",
                            body_name[k], shown(message).text);
            }
            chart.built_in_positions = true;
        }
        BodyPosition& body = chart.body[k];
        body.present = true;
        body.longitude = normalized(x[0]);
        body.latitude = x[1];
        body.speed = x[3];
    }

    double cusps[13] = {};
    double angles[10] = {};
    double latitude = moment.latitude_seconds / 3600.0;
    // At a pole the houses have no meaning; they are cast a hair from it.
    if (latitude > 89.9999)
        latitude = 89.9999;
    if (latitude < -89.9999)
        latitude = -89.9999;
    double longitude = moment.longitude_seconds / 3600.0;
    chart.house_system = request.house_system;
    // Beyond the polar circles Placidus and Koch houses do not exist; the
    // library then gives Porphyry houses and says so by its result.
    if (swe_houses(jd_ut, latitude, longitude, library_system[request.house_system], cusps,
                   angles) == ERR)
        chart.house_system = porphyry;
    if (!finite_all(cusps + 1, 12))
        return fail(failure, "no valid house cusps for this date and place");
    for (int h = 1; h <= 12; ++h)
        chart.cusp[h] = normalized(cusps[h]);
    for (int k = 1; k <= body_count; ++k) {
        // Half a second of arc on, as the listing's houses are counted.
        if (chart.body[k].present)
            chart.body[k].house = house_of(normalized(chart.body[k].longitude + 1 / 7200.0),
                                           chart.cusp);
    }
    // Only a chart file written with -o needs them.
    if (request.write_chart)
        remember_open_files(opened);
    swe_close();
    return true;
}

}  // namespace astrocalc
