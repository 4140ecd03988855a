// The file access of the kept states on POSIX.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/fileio.h"
#include "files/kept_states.h"

namespace files::fileio {

// Reads at most max bytes from the file's start, while *size gets the whole length, so a caller
// can tell a cut front from a whole file. Where the open fails, *size stays untouched.
std::optional<std::string> ReadFront(const Path& path, std::size_t max, std::uint64_t* size) {
    // Not waiting for a writer: a pipe or a device in the folder is no file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st;
    std::optional<std::string> bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        *size = static_cast<std::uint64_t>(st.st_size);
        // With max 100, a file of 40 bytes gets a buffer of 40 and one of 5000 gets 100.
        bytes.emplace(static_cast<std::size_t>(std::min<std::uint64_t>(*size, max)), '\0');
        std::size_t filled = 0;
        while (filled < bytes->size()) {
            const ssize_t n = ::read(fd, bytes->data() + filled, bytes->size() - filled);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) bytes.reset();
            // Zero means the file ended before the size fstat gave; the resize below drops the
            // unfilled rest.
            if (n <= 0) break;
            filled += static_cast<std::size_t>(n);
        }
        if (bytes) bytes->resize(filled);
    }
    ::close(fd);
    return bytes;
}

// Returns an empty string on success, else the system's error text. The bytes go to a second name
// first, so a failed write leaves path as it was.
std::string WriteWhole(const Path& path, const std::string& bytes) {
    const std::string temp = path.native() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return std::strerror(errno);
    const char* data = bytes.data();
    std::size_t size = bytes.size();
    int error = 0;
    while (size > 0 && !error) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno != EINTR) error = errno;
        if (n > 0) data += n, size -= static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    // The reason is already in error, so an unlink that sets errno cannot change the text
    // returned.
    if (error) ::unlink(temp.c_str());
    return error ? std::strerror(error) : std::string();
}

} // namespace files::fileio
