// chart_writer: the calculator's chart-file text, and the file put in
// place by the unit that every writer of a user's file uses.
#include "chart_writer.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>

#include "atlas.h"
#include "catalogs.h"
#include "failure.h"

namespace chart {

bool chart_file_text(const astrocalc::Moment& moment, const std::string& name,
                     const std::string& place, astrocalc::ChartFile& file, std::string& error)
{
    auto request = std::make_unique<astrocalc::Request>();
    request->chart = moment;
    request->chart_given = true;
    // At most text_limit bytes are copied; a longer name or place is cut there, even inside a
    // multibyte character.
    std::memcpy(request->name, name.data(), std::min(name.size(), astrocalc::text_limit));
    std::memcpy(request->place, place.data(), std::min(place.size(), astrocalc::text_limit));
    astrocalc::Failure failure;
    if (!astrocalc::make_chart_file(*request, file, failure)) {
        error = failure.text;
        return false;
    }
    return true;
}

// True only when the text was written; each refusal below sets `error` to a message with
// `shown_path`, while `name` is what is opened relative to `directory_fd`.
bool write_chart(int directory_fd, const char* name, const std::string& shown_path,
                 std::string_view text, bool replace, bool sync, const FilesRead& read,
                 std::string& error)
{
    int reason = 0;
    // There is no default case, so a compiler that checks switches over enums can point out a
    // Refusal added later; without a case here it would return false with `error` left as it was.
    switch (write_checked(directory_fd, name, text, replace ? IfExists::replace : IfExists::keep,
                          sync ? SyncData::yes : SyncData::no, read, reason)) {
    case Refusal::none:
        return true;
    case Refusal::read_in_run:
        error = shown_path + " is read in this run and is not written over";
        break;
    case Refusal::exists:
        error = shown_path + " exists; give --force to replace it";
        break;
    case Refusal::not_regular:
        error = shown_path + " is not a regular file and is not replaced";
        break;
    // Only this refusal and the next use `reason`, an errno value that strerror puts into words.
    case Refusal::cannot_create:
        error = "cannot create a file beside " + shown_path + ": " + std::strerror(reason);
        break;
    case Refusal::cannot_write:
        error = "cannot write " + shown_path + ": " + std::strerror(reason);
        break;
    }
    return false;
}

// Adds to `files` what a lookup or a cast may read. For write_chart to refuse such a file as its
// target, this has to run before the set is handed to it as `read`.
void add_atlas_files(FilesRead& files)
{
    std::string library = atlas_library();
    if (!library.empty())
        files.add(library.c_str());
    // These paths are made from the names of the language directories without a check that the
    // catalog exists, so some may name no file.
    for (const std::string& catalog : catalog_paths())
        files.add(catalog.c_str());
    // The calculator's ephemeris files, which a chart is cast with to see
    // whether it can be.
    if (DIR* directory = ::opendir(ASTROCALC_EPHE_DIR)) {
        // Only the directory's own entries are added, not what lies in a subdirectory; names
        // beginning with a dot, among them "." and "..", are passed over.
        while (const dirent* entry = ::readdir(directory)) {
            if (entry->d_name[0] != '.')
                files.add((std::string(ASTROCALC_EPHE_DIR) + "/" + entry->d_name).c_str());
        }
        ::closedir(directory);
    }
}

}  // namespace chart
