// listing_switches: the switches that shape the listing: the house
// system, the restrictions, the dignities, the date and clock formats, and
// the settings that the calculator cannot make (the sidereal zodiac,
// seconds, other positions and charts), which count by their final state.
#include "switch_reading.h"

#include <cstdio>
#include <cstring>

#include "fields.h"
#include "names.h"

namespace astrocalc::reading {

bool accept(Call&)
{
    return true;
}

bool refuse(Call& call)
{
    return fail(call.run.failure, "not supported: %s", call.reason);
}

namespace {

bool flag_after(char prefix, bool current)
{
    switch (prefix) {
    case '=':
        return true;
    case '_':
        return false;
    case ':':
        return current;
    default:
        return !current;
    }
}

}  // namespace

// -c N: the house system by number or by the first three letters of its
// name.  A word that names no system but a sign stands for the sign's
// number (Ari 1 ... Pis 12), and the colour Red for 9, as 5.40 reads them;
// any other word is refused rather than read as 0.
bool set_house_system(Call& call)
{
    std::string_view word = call.args[0];
    int number;  // set by the number or by the last name tried
    int written = 0;
    // Names 1 to 14 first, so that "Pla" is Placidus only after the others.
    if (whole_number(word, written))
        number = written;
    else if ((number = match_first_three(word, house_system_name, 1, house_system_count - 1)) < 0 &&
             (number = match_first_three(word, house_system_name, 0, 0)) < 0 &&
             (number = match_first_three(word, sign_names, 1, 12)) < 0 &&
             same_letters(word, "Red"))
        number = 9;
    if (number < 0 || number >= house_system_count)
        return fail_skippable(call.run.failure,
                              "house system '%s' is not 0 to 14 or the name of one",
                              shown(word).text);
    call.run.request.house_system = number;
    return true;
}

namespace {

// Turns `pending` on or off; while on it holds the refusal that the run
// ends with if nothing turns it off again.
void set_pending(Call& call, Pending& pending, bool on, const char* what)
{
    pending.on = on;
    if (!on)
        return;
    const Shown where = shown(call.source.where);
    std::snprintf(pending.message, sizeof pending.message, "%s: %s: %.100s", where.text,
                  shown(call.word).text, what);
}

void toggle_pending(Call& call, Pending& pending, const char* what)
{
    set_pending(call, pending, flag_after(call.prefix, pending.on), what);
}

}  // namespace

constexpr const char* tropical_only =
    "not supported: the calculator casts charts in the tropical zodiac only";

// -s, =s, _s toggle, set or clear the sidereal zodiac; :s only sets the
// offset, which any of them may give.  Either, still in effect at the end,
// would move every position.
bool set_zodiac(Call& call)
{
    Finals& finals = call.run.finals;
    if (call.prefix != ':')
        toggle_pending(call, finals.sidereal, tropical_only);
    if (call.count == 1)
        set_pending(call, finals.offset, is_nonzero_number(call.args[0]), tropical_only);
    return true;
}

// -sr toggles equatorial positions; -sh and -sd write positions in hours
// or decimal degrees, -sz as signs, degrees and minutes again.
bool set_position_form(Call& call)
{
    Finals& finals = call.run.finals;
    std::string_view name = call.word.substr(call.word.find('s'));
    if (name == "sr")
        toggle_pending(call, finals.equatorial, "not supported: equatorial positions");
    else if (name == "sh")
        set_pending(call, finals.degree_form, true, "not supported: positions in hours");
    else if (name == "sd")
        set_pending(call, finals.degree_form, true,
                    "not supported: positions in decimal degrees");
    else
        set_pending(call, finals.degree_form, false, "");
    return true;
}

// _b0 is the listing to the minute; the other forms ask for seconds.
bool set_seconds(Call& call)
{
    toggle_pending(call, call.run.finals.seconds,
                   "not supported: positions to the second; _b0 gives minutes");
    return true;
}

bool set_relative_speed(Call& call)
{
    toggle_pending(call, call.run.finals.relative_speed,
                   "not supported: speeds relative to the average");
    return true;
}

// :d, :w, :I set values; -d, -w, -I turn on another chart.
bool set_chart_kind(Call& call)
{
    if (call.prefix == ':')
        return true;
    Finals& finals = call.run.finals;
    Pending& pending = call.word.back() == 'd'   ? finals.day_search
                       : call.word.back() == 'w' ? finals.wheel
                                                 : finals.interpretation;
    char refusal[96];
    std::snprintf(refusal, sizeof refusal, "not supported: %s", call.reason);
    toggle_pending(call, pending, refusal);
    return true;
}

// The first setting still in effect that the calculator cannot make.
bool check_finals(Run& run)
{
    const Finals& f = run.finals;
    for (const Pending* pending :
         {&f.sidereal, &f.offset, &f.equatorial, &f.degree_form, &f.seconds, &f.relative_speed,
          &f.day_search, &f.wheel, &f.interpretation}) {
        if (pending->on)
            return fail(run.failure, "%s", pending->message);
    }
    return true;
}

// -H and --help on the command line ask for the usage; a file asks for
// no action.
bool ask_usage(Call& call)
{
    if (!call.source.outer)
        return refuse(call);
    call.run.request.usage = true;
    return true;
}

namespace {

// The restrictions of the eleven bodies; objects past Chiron are not listed.
void toggle_objects(Call& call)
{
    for (std::size_t i = 0; i < call.count; ++i) {
        int object = 0;
        if (object_number(call.args[i], object) && object >= 1 && object <= body_count)
            call.run.request.listed[object] = !call.run.request.listed[object];
    }
}

}  // namespace

bool restrict_objects(Call& call)
{
    bool* listed = call.run.request.listed;
    std::string_view name = call.word.substr(call.word.find('R') + 1);
    if (name == "0" || name == "1") {
        for (int k = 1; k <= body_count; ++k)
            listed[k] = name == "1";
    } else if (call.count == 0) {
        // Alone, -R turns the minor objects on or off; Chiron is one.
        listed[body_count] = !listed[body_count];
        return true;
    }
    toggle_objects(call);
    return true;
}

// -YR A B f...: a restriction flag for each object from A to B.
bool restriction_flags(Call& call)
{
    int first = 0;
    object_number(call.args[0], first);
    for (std::size_t i = 2; i < call.count; ++i) {
        int object = first + static_cast<int>(i) - 2;
        int flag = 0;
        if (!whole_number(call.args[i], flag))
            return fail_skippable(call.run.failure, "flag '%s' is not a number",
                                  shown(call.args[i]).text);
        if (object >= 1 && object <= body_count)
            call.run.request.listed[object] = flag == 0;
    }
    return true;
}

namespace {

bool sign_number(std::string_view word, int low, int& sign)
{
    if (whole_number(word, sign))
        return sign >= low && sign <= 12;
    sign = match_first_three(word, sign_names, 1, 12);
    return sign > 0;
}

}  // namespace

// -YJ OBJ SIGN COSIGN: the signs a body rules; -YJ0 OBJ SIGN: its
// exaltation.
bool set_dignity(Call& call)
{
    // Each is set by its reading before it is read.
    int object;
    int sign;
    int cosign;
    bool exaltation = call.count == 2;
    bool good = object_number(call.args[0], object) && object >= 1 && object <= 87 &&
                sign_number(call.args[1], 1, sign) &&
                (exaltation || sign_number(call.args[2], 0, cosign));
    if (!good)
        return fail_skippable(call.run.failure, "object or sign out of range");
    if (object > body_count)
        return true;
    if (exaltation) {
        call.run.request.exalted[object] = sign;
    } else {
        call.run.request.rules[object][0] = sign;
        call.run.request.rules[object][1] = cosign;
    }
    return true;
}

bool set_date_format(Call& call)
{
    call.run.request.day_first = flag_after(call.prefix, call.run.request.day_first);
    return true;
}

bool set_clock_format(Call& call)
{
    call.run.request.clock24 = flag_after(call.prefix, call.run.request.clock24);
    return true;
}

}  // namespace astrocalc::reading
