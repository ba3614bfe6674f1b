// Tests of the file that replaces another: its permissions and owner, the
// choice between replacing and keeping an old file, and that nothing
// hidden is left behind by a failure, a discard or a signal.  Every test
// runs with the unnamed new file and with the named one.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "e2e_support.h"
#include "replace_file.h"
#include "write_all.h"

namespace fs = std::filesystem;

namespace {

const std::string old_text = "the old file\n";

// A child that a test ends by a signal, without a core file.
pid_t fork_child()
{
    pid_t child = ::fork();
    if (child == 0) {
        struct rlimit no_core {0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
    }
    return child;
}
const std::string new_text = "the new file, longer than the old one\n";

std::set<std::string> names_in(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

struct stat status_of(const fs::path& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path << ": " << std::strerror(errno);
    return st;
}

// Sets the umask for one scope.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : saved_(::umask(mask)) {}
    ~UmaskScope() { ::umask(saved_); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t saved_;
};

// Writes `text` as the file that replaces `path`; false with errno set.
bool replace_with(const fs::path& path, const std::string& text, HiddenFile hidden,
                  IfExists if_exists = IfExists::replace, SyncData sync = SyncData::no)
{
    ReplacementFile file;
    if (!file.open(path.c_str(), if_exists, sync, hidden))
        return false;
    if (!write_all(file.fd(), text))
        return false;
    return file.commit();
}

std::string hidden_kind_name(const ::testing::TestParamInfo<HiddenFile>& info)
{
    return info.param == HiddenFile::unnamed ? "unnamed" : "named";
}

class ReplaceFile : public ::testing::TestWithParam<HiddenFile> {};

INSTANTIATE_TEST_SUITE_P(Hidden, ReplaceFile,
                         ::testing::Values(HiddenFile::unnamed, HiddenFile::named),
                         hidden_kind_name);

// What is under the name before the run, and what the new file must get.
struct ModeCase {
    std::string name;
    std::function<void(const Scratch&)> plant;  // puts the old "out" in place
    mode_t umask;
    mode_t expected_mode;
    bool needs_root = false;
    gid_t expected_group = 0;  // compared when needs_root
};

void plant_file(const Scratch& dir, mode_t mode, uid_t owner = static_cast<uid_t>(-1),
                gid_t group = static_cast<gid_t>(-1))
{
    dir.write("out", old_text);
    ASSERT_EQ(::chown(dir.path("out").c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(dir.path("out").c_str(), mode), 0);
}

std::vector<ModeCase> mode_cases()
{
    return {
        {"no_old_file", [](const Scratch&) {}, 022, 0644},
        {"no_old_file_umask_077", [](const Scratch&) {}, 077, 0600},
        {"no_old_file_umask_000", [](const Scratch&) {}, 000, 0666},
        // The old file's bits, not the umask's.
        {"own_file_0640", [](const Scratch& d) { plant_file(d, 0640); }, 077, 0640},
        {"own_file_0604_umask_000", [](const Scratch& d) { plant_file(d, 0604); }, 000, 0604},
        {"own_file_setuid_dropped", [](const Scratch& d) { plant_file(d, 04755); }, 022, 0755},
        {"own_file_all_special_bits_dropped", [](const Scratch& d) { plant_file(d, 07777); }, 022,
         0777},
        // Another user's planted file is not copied: the usual mode.
        {"other_users_file", [](const Scratch& d) { plant_file(d, 06777, 65534, 65534); }, 022,
         0644, true, 0},
        // The old file's group is given where it may be.
        {"own_file_of_another_group", [](const Scratch& d) { plant_file(d, 0640, 0, 65534); },
         022, 0640, true, 65534},
        {"symbolic_link",
         [](const Scratch& d) {
             d.write("target", old_text);
             ASSERT_EQ(::chmod(d.path("target").c_str(), 0600), 0);
             fs::create_symlink("target", d.path("out"));
         },
         022, 0644},
        {"fifo", [](const Scratch& d) { ASSERT_EQ(::mkfifo(d.path("out").c_str(), 0640), 0); },
         077, 0600},
    };
}

class ReplaceMode : public ::testing::TestWithParam<std::tuple<ModeCase, HiddenFile>> {};

TEST_P(ReplaceMode, PermissionsOwnerAndText)
{
    const auto& [c, hidden] = GetParam();
    if (c.needs_root && !running_as_root())
        GTEST_SKIP() << "planting another user's file needs root";
    Scratch dir;
    c.plant(dir);
    struct stat before {};
    bool had_old = ::lstat(dir.path("out").c_str(), &before) == 0;
    {
        UmaskScope mask(c.umask);
        ASSERT_TRUE(replace_with(dir.path("out"), new_text, hidden)) << std::strerror(errno);
    }
    struct stat after = status_of(dir.path("out"));
    EXPECT_TRUE(S_ISREG(after.st_mode));
    EXPECT_EQ(after.st_mode & 07777, c.expected_mode) << std::oct << (after.st_mode & 07777);
    EXPECT_EQ(after.st_uid, ::geteuid());
    if (c.needs_root) {
        EXPECT_EQ(after.st_gid, c.expected_group);
    }
    if (had_old) {
        EXPECT_NE(after.st_ino, before.st_ino);
    }
    EXPECT_EQ(dir.read("out"), new_text);
    // A link's target is left as it was; nothing else is in the directory.
    std::set<std::string> expected{"out"};
    if (c.name == "symbolic_link") {
        expected.insert("target");
        EXPECT_EQ(dir.read("target"), old_text);
        EXPECT_EQ(status_of(dir.path("target")).st_mode & 07777, 0600u);
    }
    EXPECT_EQ(names_in(dir.dir()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceMode,
    ::testing::Combine(::testing::ValuesIn(mode_cases()),
                       ::testing::Values(HiddenFile::unnamed, HiddenFile::named)),
    [](const auto& info) {
        return std::get<0>(info.param).name +
               (std::get<1>(info.param) == HiddenFile::unnamed ? "_unnamed" : "_named");
    });

// A user who may not give the old file's group leaves the group's bits
// out: the new file has the user's own group, which must not get them.
TEST_P(ReplaceFile, GroupBitsLeftOutWhenTheGroupCannotBeGiven)
{
    if (!running_as_root())
        GTEST_SKIP() << "a file of another group needs root to be planted";
    Scratch dir;
    fs::permissions(dir.dir(), fs::perms::all);
    plant_file(dir, 0664, 65534, 0);
    pid_t child = fork_child();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As user nobody, who is no member of root's group.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        ::_exit(replace_with(dir.path("out"), new_text, GetParam()) ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    struct stat after = status_of(dir.path("out"));
    EXPECT_EQ(after.st_uid, 65534u);
    EXPECT_EQ(after.st_gid, 65534u);
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    EXPECT_EQ(dir.read("out"), new_text);
    EXPECT_EQ(names_in(dir.dir()), std::set<std::string>{"out"});
}

// Never replacing: whatever is under the name stays, the same file with
// the same bytes, and the new file is gone.
TEST_P(ReplaceFile, KeepLeavesAnExistingNameAlone)
{
    struct Case {
        const char* name;
        std::function<void(const Scratch&)> plant;
    };
    const Case cases[] = {
        {"file", [](const Scratch& d) { d.write("out", old_text); }},
        {"dangling_link", [](const Scratch& d) { fs::create_symlink("nowhere", d.path("out")); }},
        {"directory", [](const Scratch& d) { fs::create_directory(d.path("out")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch dir;
        c.plant(dir);
        struct stat before = status_of(dir.path("out"));
        std::set<std::string> names = names_in(dir.dir());
        for (SyncData sync : {SyncData::no, SyncData::yes}) {
            errno = 0;
            EXPECT_FALSE(replace_with(dir.path("out"), new_text, GetParam(), IfExists::keep, sync));
            EXPECT_EQ(errno, EEXIST);
        }
        struct stat after = status_of(dir.path("out"));
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (S_ISREG(before.st_mode)) {
            EXPECT_EQ(dir.read("out"), old_text);
        }
        EXPECT_EQ(names_in(dir.dir()), names);
    }
}

TEST_P(ReplaceFile, KeepWritesANewName)
{
    Scratch dir;
    UmaskScope mask(027);
    ASSERT_TRUE(replace_with(dir.path("out"), new_text, GetParam(), IfExists::keep, SyncData::yes))
        << std::strerror(errno);
    EXPECT_EQ(dir.read("out"), new_text);
    EXPECT_EQ(status_of(dir.path("out")).st_mode & 07777, 0640u);
    EXPECT_EQ(names_in(dir.dir()), std::set<std::string>{"out"});
}

// A name in another directory, synced or not, goes into that directory.
TEST_P(ReplaceFile, WritesIntoTheDirectoryOfThePath)
{
    Scratch dir;
    fs::create_directory(dir.path("sub"));
    dir.write("sub/out", old_text);
    for (SyncData sync : {SyncData::no, SyncData::yes}) {
        std::string text = new_text + (sync == SyncData::yes ? "synced\n" : "");
        ASSERT_TRUE(replace_with(dir.path("sub/out"), text, GetParam(), IfExists::replace, sync))
            << std::strerror(errno);
        EXPECT_EQ(dir.read("sub/out"), text);
    }
    EXPECT_EQ(names_in(dir.path("sub")), std::set<std::string>{"out"});
    EXPECT_TRUE(sync_batch(dir.path("sub").c_str())) << std::strerror(errno);
    errno = 0;
    EXPECT_FALSE(sync_batch(dir.path("missing").c_str()));
    EXPECT_EQ(errno, ENOENT);
}

// Until the commit the old file is untouched; a discard, the destructor
// and a failed commit leave the directory as it was.
TEST_P(ReplaceFile, NothingLeftWithoutACommit)
{
    Scratch dir;
    dir.write("out", old_text);
    fs::create_directory(dir.path("dir"));
    const std::set<std::string> names = names_in(dir.dir());
    {
        ReplacementFile file;
        ASSERT_TRUE(file.open(dir.path("out").c_str(), IfExists::replace, SyncData::no, GetParam()));
        ASSERT_TRUE(write_all(file.fd(), new_text));
        EXPECT_EQ(dir.read("out"), old_text);
        if (GetParam() == HiddenFile::named) {
            EXPECT_EQ(names_in(dir.dir()).size(), names.size() + 1);
        }
        file.discard();
        EXPECT_EQ(file.fd(), -1);
        EXPECT_EQ(names_in(dir.dir()), names);
        // Discarded twice, or committed after it: nothing happens.
        file.discard();
        errno = 0;
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(errno, EBADF);
        ASSERT_TRUE(file.open(dir.path("out").c_str(), IfExists::replace, SyncData::no, GetParam()));
        ASSERT_TRUE(write_all(file.fd(), new_text));
    }
    EXPECT_EQ(names_in(dir.dir()), names);
    // A file cannot replace a directory.
    errno = 0;
    EXPECT_FALSE(replace_with(dir.path("dir"), new_text, GetParam()));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(names_in(dir.dir()), names);
    EXPECT_EQ(dir.read("out"), old_text);
}

// The hidden name of a file being written is the final name between a dot
// and six letters or digits: ".out.Ab3xZ9", never a shorter or odder one,
// whatever random bytes it is drawn from.
TEST(ReplaceFileNamed, HiddenNamesAreTheNameAndSixLettersOrDigits)
{
    Scratch dir;
    auto good = [](const std::string& name) {
        const std::string start = ".out.";
        if (name.size() != start.size() + 6 || name.compare(0, start.size(), start) != 0)
            return false;
        for (std::size_t i = start.size(); i < name.size(); ++i) {
            const char c = name[i];
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
                return false;
        }
        return true;
    };
    for (int i = 0; i < 400; ++i) {
        ReplacementFile file;
        ASSERT_TRUE(file.open(dir.path("out").c_str(), IfExists::replace, SyncData::no, HiddenFile::named));
        const std::set<std::string> names = names_in(dir.dir());
        ASSERT_EQ(names.size(), 1u);
        ASSERT_TRUE(good(*names.begin())) << *names.begin();
    }
    EXPECT_TRUE(names_in(dir.dir()).empty());
}

TEST_P(ReplaceFile, OpenFailures)
{
    Scratch dir;
    struct Case {
        std::string path;
        int error;
    };
    const Case cases[] = {
        {dir.path("missing/out").string(), ENOENT},
        {dir.path("out/").string(), EISDIR},
        {dir.path("out").string() + std::string(300, 'x'), ENAMETOOLONG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ReplacementFile file;
        errno = 0;
        EXPECT_FALSE(file.open(c.path.c_str(), IfExists::replace, SyncData::no, GetParam()));
        EXPECT_EQ(errno, c.error);
        EXPECT_EQ(file.fd(), -1);
    }
    EXPECT_TRUE(names_in(dir.dir()).empty());
}

// The longest name taken is the one whose hidden form ".NAME.XXXXXX" the
// directory can still hold; one byte more is refused at the open, before
// anything is written.
TEST_P(ReplaceFile, LongestNameTaken)
{
    Scratch dir;
    long longest = ::pathconf(dir.dir().c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 8);
    const std::string taken(static_cast<std::size_t>(longest) - 8, 'x');
    EXPECT_TRUE(replace_with(dir.path(taken), new_text, GetParam()));
    EXPECT_EQ(dir.read(taken), new_text);

    ReplacementFile file;
    errno = 0;
    EXPECT_FALSE(file.open(dir.path(taken + "x").c_str(), IfExists::replace, SyncData::no, GetParam()));
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_EQ(names_in(dir.dir()), std::set<std::string>{taken});
}

// A signal that ends the program while the new file is written: nothing
// hidden is left, and an old file stays whole.  The signal is raised by
// the program itself in the middle of writing, after which it goes on to
// commit or to discard, as a real run would when the signal waits.
TEST_P(ReplaceFile, SignalWhileWritingLeavesNothingHidden)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGQUIT, SIGALRM, SIGUSR1}) {
        for (bool commit : {false, true}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + (commit ? ", commit" : ", discard"));
            Scratch dir;
            dir.write("out", old_text);
            pid_t child = fork_child();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ReplacementFile file;
                if (!file.open(dir.path("out").c_str(), IfExists::replace, SyncData::no, GetParam()))
                    ::_exit(2);
                bool written = write_all(file.fd(), new_text.substr(0, 10));
                ::raise(signal);
                written = written && write_all(file.fd(), new_text.substr(10));
                if (!written)
                    ::_exit(3);
                if (commit)
                    file.commit();
                else
                    file.discard();
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), signal);
            EXPECT_EQ(names_in(dir.dir()), std::set<std::string>{"out"});
            std::string text = *dir.read("out");
            // Unnamed, the file dies with the program before the commit.
            EXPECT_EQ(text, commit && GetParam() == HiddenFile::named ? new_text : old_text);
        }
    }
}

// A write beyond the file size limit: it fails (EFBIG) where SIGXFSZ
// waits, and ends the program where it does not; either way nothing is
// left but the old file.
TEST_P(ReplaceFile, FileSizeLimitLeavesNothingHidden)
{
    Scratch dir;
    dir.write("out", old_text);
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    pid_t child = fork_child();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe_fds[0]);
        struct rlimit limit {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ReplacementFile file;
        if (!file.open(dir.path("out").c_str(), IfExists::replace, SyncData::no, GetParam()))
            ::_exit(2);
        int error = write_all(file.fd(), std::string(8192, 'x')) ? 0 : errno;
        (void)!::write(pipe_fds[1], &error, sizeof error);
        file.discard();
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    int error = -1;
    ssize_t got = ::read(pipe_fds[0], &error, sizeof error);
    ::close(pipe_fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    if (GetParam() == HiddenFile::named) {
        ASSERT_EQ(got, static_cast<ssize_t>(sizeof error));
        EXPECT_EQ(error, EFBIG);
    } else {
        EXPECT_EQ(got, 0);
    }
    EXPECT_EQ(names_in(dir.dir()), std::set<std::string>{"out"});
    EXPECT_EQ(dir.read("out"), old_text);
}

// With SIGXFSZ ignored the failed write is all that happens.
TEST_P(ReplaceFile, FileSizeLimitWithTheSignalIgnored)
{
    Scratch dir;
    pid_t child = fork_child();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ReplacementFile file;
        if (!file.open(dir.path("out").c_str(), IfExists::replace, SyncData::no, GetParam()))
            ::_exit(2);
        bool refused = !write_all(file.fd(), std::string(8192, 'x')) && errno == EFBIG;
        file.discard();
        ::_exit(refused ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(names_in(dir.dir()).empty());
}

// Once the file is committed or discarded the signals act again.
TEST_P(ReplaceFile, SignalsUnblockedAfterwards)
{
    sigset_t before;
    ASSERT_EQ(pthread_sigmask(SIG_SETMASK, nullptr, &before), 0);
    Scratch dir;
    ASSERT_TRUE(replace_with(dir.path("a"), new_text, GetParam()));
    {
        ReplacementFile file;
        ASSERT_TRUE(file.open(dir.path("b").c_str(), IfExists::replace, SyncData::no, GetParam()));
    }
    sigset_t after;
    ASSERT_EQ(pthread_sigmask(SIG_SETMASK, nullptr, &after), 0);
    for (int signal = 1; signal < NSIG; ++signal)
        EXPECT_EQ(sigismember(&after, signal), sigismember(&before, signal)) << strsignal(signal);
}

}  // namespace

// The one check before a file takes a name: what the name stands for is
// looked at itself, never through a symbolic link, in the directory the
// file goes into.
TEST(WriteChecked, RefusesWhatItMustNotReplace)
{
    Scratch dir;
    fs::create_directory(dir.path("sub"));
    dir.write("sub/read", old_text);
    dir.write("sub/other", old_text);
    fs::create_hard_link(dir.path("sub/read"), dir.path("sub/alias"));
    fs::create_symlink("other", dir.path("sub/link"));
    fs::create_directory(dir.path("sub/folder"));
    FilesRead read;
    read.add(dir.path("sub/read").c_str());
    read.add(dir.path("sub/missing").c_str());  // passed over
    EXPECT_EQ(read.size(), 1u);
    int fd = ::open(dir.path("sub").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct {
        const char* name;
        IfExists if_exists;
        Refusal refusal;
    } cases[] = {
        {"read", IfExists::replace, Refusal::read_in_run},
        {"alias", IfExists::replace, Refusal::read_in_run},
        {"other", IfExists::keep, Refusal::exists},
        {"link", IfExists::replace, Refusal::not_regular},
        {"folder", IfExists::replace, Refusal::not_regular},
        {"other", IfExists::replace, Refusal::none},
        {"new", IfExists::keep, Refusal::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int error = -1;
        EXPECT_EQ(write_checked(fd, c.name, new_text, c.if_exists, SyncData::no, read, error),
                  c.refusal);
        EXPECT_EQ(error, 0);
    }
    EXPECT_EQ(dir.read("sub/read"), old_text);
    EXPECT_EQ(dir.read("sub/other"), new_text);
    EXPECT_EQ(dir.read("sub/new"), new_text);
    EXPECT_TRUE(fs::is_symlink(dir.path("sub/link")));
    EXPECT_EQ(names_in(dir.path("sub")),
              (std::set<std::string>{"alias", "folder", "link", "new", "other", "read"}));

    // A path from the current directory, and a directory renamed after it
    // was opened: the file goes where the descriptor is.
    int error = -1;
    EXPECT_EQ(write_checked(AT_FDCWD, dir.path("sub/path").c_str(), new_text, IfExists::keep,
                            SyncData::yes, read, error),
              Refusal::none);
    EXPECT_EQ(dir.read("sub/path"), new_text);
    fs::rename(dir.path("sub"), dir.path("moved"));
    fs::create_directory(dir.path("sub"));
    EXPECT_EQ(write_checked(fd, "late", new_text, IfExists::keep, SyncData::no, read, error),
              Refusal::none);
    EXPECT_TRUE(sync_batch(fd));
    EXPECT_EQ(dir.read("moved/late"), new_text);
    EXPECT_TRUE(fs::is_empty(dir.path("sub")));
    EXPECT_EQ(write_checked(fd, "a/b", new_text, IfExists::keep, SyncData::no, read, error),
              Refusal::cannot_create);
    EXPECT_EQ(error, EINVAL);
    ::close(fd);
    // A directory no longer open: nothing is made there.
    EXPECT_EQ(write_checked(fd, "closed", new_text, IfExists::keep, SyncData::no, read, error),
              Refusal::cannot_create);
    EXPECT_EQ(error, EBADF);
    EXPECT_EQ(write_checked(AT_FDCWD, dir.path("none/x").c_str(), new_text, IfExists::keep,
                            SyncData::no, read, error),
              Refusal::cannot_create);
    EXPECT_EQ(error, ENOENT);
}
