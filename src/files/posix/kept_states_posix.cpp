// The file access of the kept states on POSIX.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/fileio.h"
#include "files/kept_states.h"

namespace vcl::fileio {

std::optional<std::string> ReadAtMost(const Path& path, std::size_t max) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > max)
        return std::nullopt;
    auto bytes = ReadAll(path);
    if (bytes && bytes->size() > max) return std::nullopt;
    return bytes;
}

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
    if (error) ::unlink(temp.c_str());
    return error ? std::strerror(error) : std::string();
}

} // namespace vcl::fileio
