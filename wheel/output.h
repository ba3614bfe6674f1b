// output: the picture file, written whole or not at all.
//
// The picture goes into a hidden new file beside OUTPUT, which replaces
// OUTPUT by a rename only once it is completely written: OUTPUT is never
// half written, and a failed run leaves an existing OUTPUT as it was.  The
// new picture keeps the permissions of the user's own picture that it
// replaces (see replace_file.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "replace_file.h"

enum class PictureKind { svg, html, json, csv };

// The kind of output that OUTPUT's name asks for, from its ending: a
// picture (svg, html) or the numbers as data (json, csv).
std::optional<PictureKind> picture_kind(std::string_view output);

// True when `a` and `b` name the same file: the same file on disk when both
// exist, never when one exists and the other finds no such file or
// directory, else the same path once their directories are resolved.
bool names_same_file(const std::string& a, const std::string& b);

// A picture written to its new file and not yet in place.
class PendingPicture {
public:
    PendingPicture() = default;
    PendingPicture(const PendingPicture&) = delete;
    PendingPicture& operator=(const PendingPicture&) = delete;
    ~PendingPicture() { discard(); }

    // Writes `content` to a new file in OUTPUT's directory.  Prints the
    // message, which calls OUTPUT `what`, and returns false on failure;
    // nothing is left behind then.
    bool write(const std::string& output, std::string_view content, const char* what = "picture");

    // Closes the new file and renames it over OUTPUT.  Prints the message
    // and returns false on failure; nothing is left behind then.
    bool commit();

    // Removes the new file, if there is one.
    void discard();

private:
    std::string output_;
    const char* what_ = "picture";
    ReplacementFile file_;
};
