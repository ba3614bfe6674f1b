// clock: the tz database through the calculator's zone rules, and the
// choice between two readings.
#include "clock.h"

#include <cstdio>

#include "ephemeris.h"
#include "fields.h"
#include "zones.h"

namespace chart {

using astrocalc::kind_of;

namespace {

// Settles which offset from universal time a birth's local time had, and formats local times for
// the messages. resolve_clock deals with local mean time and fixed offsets itself and asks
// zone_readings about a named zone; of two readings it takes the one --dst picks, or refuses with
// both described. Date and local_seconds must be set in the Moment before. Readings and Zone count
// seconds east, while zone_seconds counts them west, hence the changes of sign. A reading is
// daylight saving time when its offset differs from the standard one and it is not mean time.
bool is_dst(const astrocalc::ClockReading& reading)
{
    return !reading.mean_time && reading.offset_east != reading.standard_east;
}

// Universal time is local time less the eastern offset, hence the negative shift: 06:30 at 3600
// seconds east reads 05:30 UT. Only the time is kept, so a change of day does not show.
std::string describe(const astrocalc::Moment& moment, const astrocalc::ClockReading& reading,
                     bool with_seconds)
{
    return std::string(astrocalc::offset_name(reading.offset_east).text) + " (" +
           kind_of(reading) + ", " + time_part(clock_text(moment, -reading.offset_east, with_seconds)) +
           " UT)";
}

}  // namespace

// zone_of counts west, so it is subtracted: a zone of -3600 with 3600 of daylight saving time
// gives 7200.
int offset_east(const astrocalc::Moment& moment)
{
    return moment.dst_seconds - astrocalc::zone_of(moment);
}

std::string time_part(const std::string& clock)
{
    // In a text without a space, find gives npos and adding 1 wraps to 0, so the whole text comes
    // back.
    return clock.substr(clock.find(' ') + 1);
}

std::string clock_text(const astrocalc::Moment& moment, int shift, bool with_seconds)
{
    int year = moment.year;
    int month = moment.month;
    int day = moment.day;
    long seconds = moment.local_seconds + static_cast<long>(shift);
    // 00:30 moved by -3600 is -1800 seconds, which becomes 84600, or 23:30 of the day before. The
    // month and year step back before month_length is asked, so 1 March goes to the last day of
    // that year's February.
    while (seconds < 0) {
        seconds += 86400;
        if (--day < 1) {
            if (--month < 1) {
                month = 12;
                --year;
            }
            day = astrocalc::month_length(year, month);
        }
    }
    while (seconds >= 86400) {
        seconds -= 86400;
        if (++day > astrocalc::month_length(year, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    char text[48];
    // Seconds that are not zero are shown even when not asked for, so that a shift by an uneven
    // offset is not cut to the minute.
    if (with_seconds || seconds % 60 != 0)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02ld:%02ld:%02ld", year, month, day,
                      seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02ld:%02ld", year, month, day,
                      seconds / 3600, seconds / 60 % 60);
    return text;
}

bool resolve_clock(astrocalc::Moment& moment, const Zone& zone, Dst dst, bool with_seconds,
                   std::string& kind, std::string& error)
{
    if (zone.mean_time) {
        // The offset follows from the longitude, at any date.
        if (dst == Dst::yes) {
            error = "--dst yes does not go with --zone LMT: the place's own mean time has no "
                    "daylight saving time";
            return false;
        }
        moment.mean_time = true;
        moment.dst_seconds = 0;
        kind = "local mean time";
        return true;
    }
    if (zone.fixed) {
        moment.mean_time = false;
        // An offset of 3600 east is stored as -3600. Daylight saving time stays apart in
        // dst_seconds, and offset_east adds the two up again to 7200.
        moment.zone_seconds = -zone.offset_east;
        moment.dst_seconds = dst == Dst::yes ? 3600 : 0;
        kind = dst == Dst::yes ? "daylight saving time" : "standard time";
        return true;
    }
    astrocalc::ClockReadings readings;
    astrocalc::Failure failure;
    if (!astrocalc::zone_readings(zone.name, moment, readings, failure)) {
        error = failure.text;
        return false;
    }
    const std::string local = clock_text(moment, 0, with_seconds);
    if (readings.count == 1) {
        const astrocalc::ClockReading& only = readings.reading[0];
        // With a single reading --dst has nothing to choose: it is accepted if it agrees with that
        // reading and refused if it contradicts it.
        if (dst != Dst::unsaid && is_dst(only) != (dst == Dst::yes)) {
            error = local + " was " + kind_of(only) + " in " + zone.name + " (" +
                    astrocalc::offset_name(only.offset_east).text +
                    "); --dst only chooses in an hour the clocks skipped or showed twice";
            return false;
        }
        astrocalc::apply_reading(only, moment);
        kind = kind_of(only);
        return true;
    }
    const astrocalc::ClockReading& first = readings.reading[0];
    const astrocalc::ClockReading& second = readings.reading[1];
    // Two readings need not differ in this: when a zone changes its standard offset both can be
    // standard time. --dst then cannot tell them apart, and the message asks for --zone with one
    // of the two offsets.
    bool dst_decides = is_dst(first) != is_dst(second);
    if (dst != Dst::unsaid && dst_decides) {
        // Exactly one of the two is daylight saving time here, so if the first does not match the
        // answer, the second does.
        const astrocalc::ClockReading& chosen = is_dst(first) == (dst == Dst::yes) ? first : second;
        astrocalc::apply_reading(chosen, moment);
        kind = kind_of(chosen);
        return true;
    }
    std::string how;
    if (dst_decides)
        how = "say which with --dst yes or --dst no";
    else
        how = std::string("say which with --zone ") +
              astrocalc::offset_name(first.offset_east).text + " or --zone " +
              astrocalc::offset_name(second.offset_east).text;
    error = local + (readings.skipped ? " did not exist in " : " happened twice in ") +
            zone.name + (readings.skipped ? " (the clocks went from " +
                                                std::string(astrocalc::offset_name(first.offset_east).text) +
                                                " to " + astrocalc::offset_name(second.offset_east).text + ")"
                                          : std::string()) +
            ": as " + describe(moment, first, with_seconds) + " or as " +
            describe(moment, second, with_seconds) + "; " + how;
    return false;
}

}  // namespace chart
