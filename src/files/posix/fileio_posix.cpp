#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/fileio.h"

namespace files::fileio {
namespace {

// Closes the descriptor when it goes out of scope, unless released.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now and reports whether the close succeeded (it can report a
    // write error that the file system deferred).
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteFully(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The mode a new file gets from open(); the mask can only be read by setting it.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void SyncDirectory(const std::string& dir) {
    Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.get() >= 0) ::fsync(d.get());
}

} // namespace

bool FileExists(const std::filesystem::path& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(const std::filesystem::path& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> ReadAll(const std::filesystem::path& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_size) > kMaxFile)
        return std::nullopt;
    // Read straight into a buffer of the size the file has, growing only if
    // the file grows meanwhile.
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled > kMaxFile) return std::nullopt; // it grew meanwhile
        if (filled == bytes.size()) bytes.resize(bytes.size() + 65536);
        const ssize_t n = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    bytes.resize(filled);
    return bytes;
}

bool TooLarge(const Path& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > kMaxFile;
}

Path RealPath(const Path& path) {
    // Links anywhere in the name are followed, the folders' too, also for a
    // file that does not exist yet; a link whose target cannot be named
    // gives an empty path.
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        auto target = std::filesystem::canonical(path, ec);
        return ec ? Path() : target;
    }
    auto target = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : target;
}

void Pause(int ms) {
    const timespec wait{ms / 1000, (ms % 1000) * 1000000L};
    ::nanosleep(&wait, nullptr);
}

unsigned long ProcessId() { return static_cast<unsigned long>(::getpid()); }

bool Rename(const Path& from, const Path& to) {
    // A second name first, which fails where one exists, then the first goes.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

std::vector<std::string> NamesStartingWith(const Path& folder, const std::string& prefix) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir))
        if (::strncasecmp(e->d_name, prefix.c_str(), prefix.size()) == 0) names.emplace_back(e->d_name);
    ::closedir(dir);
    return names;
}

InstanceLock::InstanceLock(const Path& place) {
    const Path name = LockName(place, InstanceTag());
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    handle_ = fd;
    name_ = name;
}

InstanceLock::~InstanceLock() {
    if (handle_ == -1) return;
    ::unlink(name_.c_str());
    ::close(static_cast<int>(handle_));
}

bool LockHeld(const Path& lock) {
    Fd fd(::open(lock.c_str(), O_RDWR | O_CLOEXEC));
    if (fd.get() < 0) return false;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return true;
    ::unlink(lock.c_str()); // left behind: its instance has ended
    return false;
}

WriteResult ReplaceAll(const Path& path, const std::string& bytes, Path* keptIn, Expected expected) {
    return ReplaceAll(RealFile(path), bytes, keptIn, expected);
}

WriteResult ReplaceAll(const RealFile& file, const std::string& bytes, Path*, Expected expected) {
    // Replace the file a link points to, not the link.
    const Path& target = file.path;
    if (target.empty()) return WriteResult::BrokenLink;

    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && (S_ISDIR(old.st_mode) || ::access(target.c_str(), W_OK) != 0)) return WriteResult::Failed;
    // A file that appeared where the save read none is another program's.
    if (exists && expected.NoFileExpected()) return WriteResult::Changed;

    std::filesystem::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) return WriteResult::Failed;

    bool ok = WriteFully(fd.get(), bytes.data(), bytes.size());
    if (ok && exists) {
        // The owner is kept where we may (as root), the permissions always.
        [[maybe_unused]] const int owned = ::fchown(fd.get(), old.st_uid, old.st_gid);
        ok = ::fchmod(fd.get(), old.st_mode & 07777) == 0;
    } else if (ok) {
        ok = ::fchmod(fd.get(), NewFileMode()) == 0;
    }
    ok = ok && ::fsync(fd.get()) == 0;
    ok = fd.close() && ok;
    // A change that another program wrote since the save read the file is
    // not overwritten.
    if (ok && exists && expected.Bytes() && ReadAll(target) != *expected.Bytes()) {
        ::unlink(temp.c_str());
        return WriteResult::Changed;
    }
    if (ok && !exists) {
        // Nothing was there: a file that appeared meanwhile is not replaced.
        if (::link(temp.c_str(), target.c_str()) != 0) {
            const bool appeared = errno == EEXIST;
            ::unlink(temp.c_str());
            return appeared ? WriteResult::Changed : WriteResult::Failed;
        }
        ::unlink(temp.c_str());
        SyncDirectory(dir.string());
        return WriteResult::Ok;
    }
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return WriteResult::Failed;
    }
    SyncDirectory(dir.string());
    return WriteResult::Ok;
}

bool WriteBack(const RealFile& file, const std::string& bytes) { return ReplaceAll(file, bytes) == WriteResult::Ok; }

bool Remove(const std::filesystem::path& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

std::filesystem::path PathFromUtf8(const std::string& utf8) { return std::filesystem::path(utf8); }

std::string PathToUtf8(const std::filesystem::path& path) { return path.native(); }

bool AccessDenied(const std::filesystem::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        return false;
    return ::access(path.c_str(), W_OK) != 0 && errno == EACCES;
}

bool CreateFolders(const std::filesystem::path& dir) {
    struct stat st;
    if (dir.empty() || ::stat(dir.c_str(), &st) == 0) return !dir.empty() && S_ISDIR(st.st_mode);
    const std::filesystem::path parent = dir.parent_path();
    if (parent != dir && !parent.empty() && !CreateFolders(parent)) return false;
    return ::mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST;
}

} // namespace files::fileio
