// replace_file: the one way in which vemta-wheel's picture, the chart
// calculator's -o file and the chart maker's files take the place of the
// file under their name.
//
// A new file is written hidden, beside its final name in the same
// directory, with mode 0600, and is put in place by one rename or link only
// once it is whole: the name stands for the old file or for the new one,
// never for a part.  Where the file system can hold an unnamed file
// (O_TMPFILE) it has no name at all until the commit; elsewhere it is
// written under ".NAME.XXXXXX".  Either way a run stopped by a signal
// leaves no hidden file behind: while a hidden name exists, the signals
// that end a program (SIGHUP, SIGINT, SIGTERM, SIGPIPE, SIGXFSZ, ...) are
// blocked, and a signal that arrives meanwhile acts once the name is gone.
// Under a blocked SIGXFSZ a write beyond the file size limit fails with
// EFBIG instead; the signal then acts when the file is discarded.  A child
// started while a hidden name exists inherits the blocked signals, so
// none is started then; and files open at the same time are committed or
// discarded in the reverse order of their opening, as scoped objects are,
// so that each gives back the signal mask it found.
//
// The final permissions are given just before the file is put in place:
// - the old file is a regular file of this user (the effective user ID):
//   its permission bits, without set-user-ID, set-group-ID and sticky, and
//   its group; when the group cannot be given, the group's bits are left
//   out as well;
// - anything else (no old file, another user's file, a symbolic link, which
//   is itself replaced and its target left as it is, a FIFO, ...): the
//   usual mode, 0666 less the umask, owned by this user.
#pragma once

#include <csignal>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

// What commit does with a file already under the name.
enum class IfExists {
    replace,  // the new file takes its place
    keep,     // the old file stays; commit fails with errno EEXIST.  The
              // name is taken by a link or a rename that never replaces,
              // so there is no window between a check and the write.
};

// Whether the data reach the disk before the file is put in place.
enum class SyncData {
    no,   // written and closed, errors checked, not forced to disk
    yes,  // forced to disk before the rename, the directory after it
          // (when the directory can be read)
};

// Where the new file lives until the commit.
enum class HiddenFile {
    unnamed,  // an unnamed file where the file system has them, else named
    named,    // always under ".NAME.XXXXXX" (the way of file systems
              // without unnamed files; a test can choose it anywhere)
};

class ReplacementFile {
public:
    ReplacementFile() = default;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    // An uncommitted file is discarded.
    ~ReplacementFile() { discard(); }

    // Creates the hidden new file for `path`, whose last part is the name
    // it gets at the commit.  False with errno set (ENOENT: the directory
    // does not exist; EACCES: it cannot be written; EISDIR: `path` ends in
    // '/'); nothing is left behind then.  A file still open is discarded
    // first.
    bool open(const char* path, IfExists if_exists, SyncData sync,
              HiddenFile hidden = HiddenFile::unnamed);

    // The same for the file `name` (no '/' in it) of the directory open as
    // `directory_fd`, which the file goes into whatever has become of the
    // directory's path since it was opened.  The descriptor stays the
    // caller's.
    bool open_at(int directory_fd, const char* name, IfExists if_exists, SyncData sync,
                 HiddenFile hidden = HiddenFile::unnamed);

    // The directory the file goes into, while a file is open; -1 otherwise.
    int directory_fd() const { return directory_fd_; }

    // The descriptor to write the file's text through (write_all); -1 when
    // no file is open.
    int fd() const { return fd_; }

    // Gives the file its final permissions and puts it in place under
    // `path`.  False with errno set when any step fails, a failed close
    // included (EEXIST: IfExists::keep and a file is already there); the
    // new file is gone then and an old one is left as it was.  Only a
    // failed sync of the directory after the rename (SyncData::yes) leaves
    // the new file in place and still returns false.
    bool commit();

    // Removes the new file and leaves nothing behind; does nothing when no
    // file is open.
    void discard();

private:
    bool create(HiddenFile hidden);
    bool place();
    void release_signals();

    std::string directory_;  // where the file goes, "." for a bare name
    std::string name_;       // its final name in that directory
    std::string hidden_;     // its hidden name there; empty while unnamed
    int fd_ = -1;
    int directory_fd_ = -1;
    bool directory_readable_ = false;  // else opened only as a path
    IfExists if_exists_ = IfExists::replace;
    SyncData sync_ = SyncData::no;
    bool signals_blocked_ = false;
    sigset_t saved_signals_{};  // the mask before the signals were blocked
};

// The signals whose default action ends the program and which a program
// can block: those held back while a hidden name exists.
sigset_t ending_signals();

// Renames `from` in `from_dir` to `to` in `to_dir` only when nothing stands
// at `to`: false with errno EEXIST when something does.  Where the file
// system has no rename that never replaces, a link (which never replaces
// either) is made and `from` removed after it.
bool rename_without_replacing(int from_dir, const char* from, int to_dir, const char* to);

// Forces a batch of files written with SyncData::no to disk once at its
// end: the whole file system that holds `directory`.  False with errno set.
bool sync_batch(const char* directory);
// The same for the directory open as `directory_fd` (one opened only as a
// path, O_PATH, cannot name its file system: everything is synced then).
bool sync_batch(int directory_fd);

// The files a run reads (switch files, a file of births, the atlas, zone
// files), by device and inode, which it never writes over under any name.
class FilesRead {
public:
    void add(dev_t device, ino_t inode);
    // The file at `path`, links followed; passed over when there is none.
    void add(const char* path);
    bool holds(dev_t device, ino_t inode) const;
    std::size_t size() const { return files_.size(); }

private:
    std::vector<std::pair<dev_t, ino_t>> files_;
};

// Why write_checked did not put a file in place.
enum class Refusal {
    none,           // written
    read_in_run,    // the name is that of a file the run reads
    exists,         // IfExists::keep and something has the name
    not_regular,    // the name is a directory, a symbolic link, a FIFO, ...
    cannot_create,  // no new file beside it (errno in `error`)
    cannot_write,   // writing or putting it in place failed (errno in `error`)
};

// The one check-then-replace of every writer of a user's file: `text` as
// the file `name` of the directory `directory_fd` (AT_FDCWD: `name` is a
// path from the current directory).  What the name stands for is looked at
// itself, a symbolic link not followed: a file that the run reads (a hard
// link to one included) is never replaced, nor anything but a regular
// file, and with IfExists::keep nothing at all.  The write itself never
// replaces with IfExists::keep, so a file made after the check is kept too
// (Refusal::exists).
Refusal write_checked(int directory_fd, const char* name, std::string_view text,
                      IfExists if_exists, SyncData sync, const FilesRead& read, int& error);
