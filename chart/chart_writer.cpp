// chart_writer: the calculator's chart-file text, and the file put in
// place by the unit that every writer of a user's file uses.
#include "chart_writer.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

#include "atlas.h"
#include "catalogs.h"
#include "failure.h"
#include "replace_file.h"
#include "write_all.h"

namespace chart {

bool chart_file_text(const astrocalc::Moment& moment, const std::string& name,
                     const std::string& place, astrocalc::ChartFile& file, std::string& error)
{
    auto request = std::make_unique<astrocalc::Request>();
    request->chart = moment;
    request->chart_given = true;
    std::memcpy(request->name, name.data(), std::min(name.size(), astrocalc::text_limit));
    std::memcpy(request->place, place.data(), std::min(place.size(), astrocalc::text_limit));
    astrocalc::Failure failure;
    if (!astrocalc::make_chart_file(*request, file, failure)) {
        error = failure.text;
        return false;
    }
    return true;
}

bool write_chart(const char* path, std::string_view text, bool replace, bool sync,
                 const FilesRead& read, std::string& error)
{
    const std::string shown = astrocalc::shown(path).text;
    struct stat there {};
    if (::lstat(path, &there) == 0) {
        if (read.holds(there.st_dev, there.st_ino)) {
            error = shown + " is read in this run and is not written over";
            return false;
        }
        if (!replace) {
            error = shown + " exists; give --force to replace it";
            return false;
        }
        if (!S_ISREG(there.st_mode)) {
            error = shown + " is not a regular file and is not replaced";
            return false;
        }
    }
    // Never replacing: the unit puts the file in place by a link that fails
    // where the name is taken, even by a file made since the check above.
    ReplacementFile replacement;
    if (!replacement.open(path, replace ? IfExists::replace : IfExists::keep,
                          sync ? SyncData::yes : SyncData::no)) {
        error = "cannot create a file beside " + shown + ": " + std::strerror(errno);
        return false;
    }
    if (write_all(replacement.fd(), text) && replacement.commit())
        return true;
    int reason = errno;
    replacement.discard();
    if (reason == EEXIST)
        error = shown + " exists; give --force to replace it";
    else
        error = "cannot write " + shown + ": " + std::strerror(reason);
    return false;
}

void FilesRead::add(const char* path)
{
    struct stat info {};
    if (::stat(path, &info) == 0)
        add(info.st_dev, info.st_ino);
}

void add_atlas_files(FilesRead& files)
{
    std::string library = atlas_library();
    if (!library.empty())
        files.add(library.c_str());
    for (const std::string& catalog : catalog_paths())
        files.add(catalog.c_str());
    // The calculator's ephemeris files, which a chart is cast with to see
    // whether it can be.
    if (DIR* directory = ::opendir(ASTROCALC_EPHE_DIR)) {
        while (const dirent* entry = ::readdir(directory)) {
            if (entry->d_name[0] != '.')
                files.add((std::string(ASTROCALC_EPHE_DIR) + "/" + entry->d_name).c_str());
        }
        ::closedir(directory);
    }
}

bool sync_directory(const char* directory, std::string& error)
{
    if (sync_batch(directory))
        return true;
    error = std::string("cannot sync the files in ") + astrocalc::shown(directory).text + ": " +
            std::strerror(errno);
    return false;
}

}  // namespace chart
