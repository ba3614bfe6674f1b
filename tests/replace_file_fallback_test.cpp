// A file that replaces another on a file system without unnamed files, or
// on a kernel that does not know them: it is made under a hidden name
// instead and put in place all the same.  Any other error of the unnamed
// file is the directory's, and refuses the file.
//
// openat is wrapped (the program is linked with -Wl,--wrap=openat): an
// unnamed file fails with the error a case chooses, as such a file system
// or kernel answers; every other call goes through.  renameat2 is wrapped
// the same way, for a file system or kernel without a rename that never
// replaces, and linkat, for a link that the file system refuses.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>

#include "e2e_support.h"
#include "replace_file.h"
#include "write_all.h"

namespace {

// The error that an unnamed file fails with; 0 lets it through.
int unnamed_file_error = 0;
// The error that renameat2 fails with; 0 lets it through.
int rename_error = 0;
// The error that linkat fails with; 0 lets it through.
int link_error = 0;

}  // namespace

extern "C" int __real_openat(int directory, const char* path, int flags, ...);

extern "C" int __wrap_openat(int directory, const char* path, int flags, ...)
{
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list more;
        va_start(more, flags);
        mode = va_arg(more, mode_t);
        va_end(more);
    }
    if ((flags & O_TMPFILE) == O_TMPFILE && unnamed_file_error != 0) {
        errno = unnamed_file_error;
        return -1;
    }
    return __real_openat(directory, path, flags, mode);
}

extern "C" int __real_renameat2(int from_dir, const char* from, int to_dir, const char* to,
                                unsigned int flags);

extern "C" int __wrap_renameat2(int from_dir, const char* from, int to_dir, const char* to,
                                unsigned int flags)
{
    if (rename_error != 0) {
        errno = rename_error;
        return -1;
    }
    return __real_renameat2(from_dir, from, to_dir, to, flags);
}

extern "C" int __real_linkat(int from_dir, const char* from, int to_dir, const char* to, int flags);

extern "C" int __wrap_linkat(int from_dir, const char* from, int to_dir, const char* to, int flags)
{
    if (link_error != 0) {
        errno = link_error;
        return -1;
    }
    return __real_linkat(from_dir, from, to_dir, to, flags);
}

namespace {

namespace fs = std::filesystem;

std::set<std::string> names_in(const fs::path& dir)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(UnnamedFilesRefused, HiddenNameInsteadOrTheDirectorysError)
{
    struct Case {
        int error;
        bool written;  // else refused with the same error
    };
    const Case cases[] = {
        {EOPNOTSUPP, true},  // the file system has no unnamed files
        {EISDIR, true},      // kernels that do not know them
        {EINVAL, true},
        {EACCES, false},     // the directory's own errors
        {ENOSPC, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        Scratch dir;
        dir.write("out", "old\n");
        unnamed_file_error = c.error;
        ReplacementFile file;
        errno = 0;
        const bool opened = file.open(dir.path("out").c_str(), IfExists::replace, SyncData::no);
        const int error = errno;
        const std::set<std::string> while_open = names_in(dir.dir());
        const bool committed = opened && write_all(file.fd(), "new\n") && file.commit();
        unnamed_file_error = 0;
        if (c.written) {
            EXPECT_TRUE(committed) << std::strerror(errno);
            // Under its hidden name beside the old file until the commit.
            EXPECT_EQ(while_open.size(), 2u);
            EXPECT_EQ(dir.read("out"), "new\n");
        } else {
            EXPECT_FALSE(opened);
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(while_open, std::set<std::string>{"out"});
            EXPECT_EQ(dir.read("out"), "old\n");
        }
        EXPECT_EQ(names_in(dir.dir()), std::set<std::string>{"out"});
    }
}

// Without a rename that never replaces, a new name is linked and the
// hidden one removed; a name that exists meanwhile is kept, and any other
// error of the rename refuses the file.  (A file made under a hidden name,
// as where unnamed files fail: an unnamed one takes a free name by its
// link, with no rename.)
TEST(RenameWithoutReplacingRefused, LinkInsteadOrTheError)
{
    struct Case {
        int error;
        bool taken;   // the name was there before
        bool placed;  // else refused with `refusal`
        int refusal;
    };
    const Case cases[] = {
        {EINVAL, false, true, 0},    // the file system has no such rename
        {ENOSYS, false, true, 0},    // the kernel does not know it
        {EINVAL, true, false, EEXIST},
        {EACCES, false, false, EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(std::strerror(c.error)) + (c.taken ? ", taken" : ""));
        Scratch dir;
        if (c.taken)
            dir.write("out", "old\n");
        ReplacementFile file;
        unnamed_file_error = EOPNOTSUPP;
        ASSERT_TRUE(file.open(dir.path("out").c_str(), IfExists::keep, SyncData::no));
        unnamed_file_error = 0;
        ASSERT_TRUE(write_all(file.fd(), "new\n"));
        rename_error = c.error;
        errno = 0;
        const bool committed = file.commit();
        const int error = errno;
        rename_error = 0;
        EXPECT_EQ(committed, c.placed);
        if (c.placed) {
            EXPECT_EQ(dir.read("out"), "new\n");
        } else {
            EXPECT_EQ(error, c.refusal);
            const std::optional<std::string> before =
                c.taken ? std::optional<std::string>("old\n") : std::nullopt;
            EXPECT_EQ(dir.read("out"), before);
        }
        file.discard();
        EXPECT_EQ(names_in(dir.dir()), c.taken || c.placed ? std::set<std::string>{"out"}
                                                           : std::set<std::string>{});
    }
}

// An unnamed file that cannot be linked into its directory (too many
// links, no room for the name) fails the commit with that error, whether
// the name is free or another file is to be replaced, and leaves the
// directory as it was.
TEST(UnnamedFileNotLinked, TheCommitFails)
{
    for (bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "replacing a file" : "a new name");
        Scratch dir;
        if (taken)
            dir.write("out", "old\n");
        ReplacementFile file;
        ASSERT_TRUE(file.open(dir.path("out").c_str(), IfExists::replace, SyncData::no));
        ASSERT_TRUE(write_all(file.fd(), "new\n"));
        link_error = EMLINK;
        errno = 0;
        const bool committed = file.commit();
        const int error = errno;
        link_error = 0;
        EXPECT_FALSE(committed);
        EXPECT_EQ(error, EMLINK);
        file.discard();
        EXPECT_EQ(dir.read("out"), taken ? std::optional<std::string>("old\n") : std::nullopt);
        EXPECT_EQ(names_in(dir.dir()), taken ? std::set<std::string>{"out"} : std::set<std::string>{});
    }
}

}  // namespace
