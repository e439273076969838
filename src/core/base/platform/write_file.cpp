#include "platform/write_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

namespace quarvel {

namespace {

constexpr std::string_view kSuffix = ".q2tmp";
constexpr size_t kRandomChars = 6;  // mkostemps' XXXXXX
// Long enough to tell the target, short enough that the name stays under NAME_MAX.
constexpr size_t kMaxNamePart = 200;
// On a file system without locks, a leftover is only taken for dead after this long.
constexpr time_t kUnlockedStaleSeconds = 600;

std::string ParentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file the bytes really go to: `path`, or the end of the chain of symbolic links standing in
// its place. Empty, with a reason, when something other than a regular file is there.
std::string WriteTarget(std::string path, std::string& why) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) return path;
            why = std::strerror(errno);
            return {};
        }
        if (S_ISREG(st.st_mode)) return path;
        if (!S_ISLNK(st.st_mode)) {
            why = "not a regular file, left as it is";
            return {};
        }
        std::string target(size_t(PATH_MAX), '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || size_t(n) >= target.size()) {
            why = "unreadable symbolic link";
            return {};
        }
        target.resize(size_t(n));
        path = target[0] == '/' ? target : ParentOf(path) + "/" + target;
    }
    why = "too many symbolic links";
    return {};
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool IsRandomChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// A temporary file of a new name beside `target`, created exclusively and locked; -1 on failure.
int CreateTemporary(const std::string& target, std::string& tmp) {
    const std::string dir = ParentOf(target);
    const std::string name = BaseOf(target).substr(0, kMaxNamePart);
    // A leftover remover may take a file in the moment between its creation and our lock; then
    // it is gone from the folder and a new one is made.
    for (int attempt = 0; attempt < 5; ++attempt) {
        tmp = dir + "/." + name + "." + std::string(kRandomChars, 'X') + std::string(kSuffix);
        const int fd = ::mkostemps(tmp.data(), int(kSuffix.size()), O_CLOEXEC);
        if (fd < 0) return -1;
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

}  // namespace

bool IsTemporaryName(std::string_view name) {
    // "." NAME "." XXXXXX ".q2tmp", NAME not empty
    const size_t fixed = 1 + 1 + kRandomChars + kSuffix.size();
    if (name.size() <= fixed || name.front() != '.' || name.substr(name.size() - kSuffix.size()) != kSuffix)
        return false;
    const std::string_view random = name.substr(name.size() - kSuffix.size() - kRandomChars, kRandomChars);
    for (char c : random)
        if (!IsRandomChar(c)) return false;
    return name[name.size() - kSuffix.size() - kRandomChars - 1] == '.';
}

namespace {

// Removes the plain files of this user in `dir` whose names `match`: those no writer holds, or,
// with `by_age_only`, those untouched for a while (writers that took no lock).
template <typename Match>
int RemoveDeadFiles(const std::string& dir, Match match, bool by_age_only) {
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return 0;
    DIR* d = ::fdopendir(dfd);
    if (d == nullptr) {
        ::close(dfd);
        return 0;
    }
    int removed = 0;
    const uid_t me = ::geteuid();
    while (const dirent* e = ::readdir(d)) {
        if (!match(std::string_view(e->d_name))) continue;
        // Never through a link, never waiting on anything that is not a plain file.
        const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == me) {
            const bool old = st.st_mtime + kUnlockedStaleSeconds < std::time(nullptr);
            bool dead = old;
            if (!by_age_only) {
                dead = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
                if (!dead && errno != EWOULDBLOCK && errno != EINTR) dead = old;  // no locks here
            }
            if (dead && ::unlinkat(dfd, e->d_name, 0) == 0) ++removed;
        }
        ::close(fd);
    }
    ::closedir(d);
    return removed;
}

}  // namespace

int RemoveStaleTemporaries(const std::string& dir) { return RemoveDeadFiles(dir, IsTemporaryName, false); }

int RemoveOldTemporaries(const std::string& dir, std::string_view name) {
    // NAME "." XXXXXX, as mkstemp made them
    auto match = [name](std::string_view n) {
        if (n.size() != name.size() + 1 + kRandomChars || n.substr(0, name.size()) != name || n[name.size()] != '.')
            return false;
        for (char c : n.substr(name.size() + 1))
            if (!IsRandomChar(c)) return false;
        return true;
    };
    return RemoveDeadFiles(dir, match, true);
}

bool WriteFileAtomically(const std::string& path, const uint8_t* data, size_t size, std::string& why, bool owner_only) {
    const std::string target = WriteTarget(path, why);
    if (target.empty()) return false;
    const std::string dir = ParentOf(target);
    RemoveStaleTemporaries(dir);
    std::string tmp;
    const int fd = CreateTemporary(target, tmp);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    // Keep the old file's permissions; a new one gets the usual ones, and whatever the umask
    // says (the browser build's is 0777) its owner can read and write it.
    struct stat old {};
    mode_t mode = 0644;
    if (owner_only) {
        mode = 0600;  // the temporary file was made so: never readable by others, not for a moment
    } else if (::stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = (mode & ~mask) | 0600;
    }
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, data, size) && ::fsync(fd) == 0;
    // Renamed while still locked, so that no remover can take it in between.
    ok = ok && ::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) {
        why = std::strerror(errno);
        ::unlink(tmp.c_str());
    }
    ::close(fd);  // the data was flushed before the rename: a failing close changes nothing on disk
    if (!ok) return false;
    // Make the rename itself durable; failing here still leaves one whole file.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace quarvel
