// The file access of the kept states on Windows.
#include <windows.h>

#include <algorithm>

#include "files/fileio.h"
#include "files/kept_states.h"
#include "files/win32/fileio_win.h"
#include "base/win32/handles_win.h"
#include "base/win32/text_win.h"

namespace vcl::fileio {

std::optional<std::string> ReadFront(const Path& path, std::size_t max, std::uint64_t* size) {
    File f(CreateFileW(Win32Path(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr));
    LARGE_INTEGER length{};
    if (!f || GetFileType(f.Get()) != FILE_TYPE_DISK || !GetFileSizeEx(f.Get(), &length) || length.QuadPart < 0)
        return std::nullopt;
    *size = static_cast<std::uint64_t>(length.QuadPart);
    std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(*size, max)), '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        DWORD n = 0;
        if (!ReadFile(f.Get(), bytes.data() + filled, static_cast<DWORD>(bytes.size() - filled), &n, nullptr))
            return std::nullopt;
        if (n == 0) break;
        filled += n;
    }
    bytes.resize(filled);
    return bytes;
}

std::optional<std::string> ReadAtMost(const Path& path, std::size_t max) {
    std::uint64_t size = 0;
    auto bytes = ReadFront(path, max, &size);
    if (!bytes || size > max) return std::nullopt;
    return bytes;
}

std::string WriteWhole(const Path& path, const std::string& bytes) {
    const std::wstring temp = path.native() + L".tmp";
    DWORD error = 0;
    {
        base::win32::UniqueFile f(
            CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!f) return base::win32::SystemErrorText(GetLastError());
        DWORD written = 0;
        if (!WriteFile(f.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written != bytes.size())
            error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
        if (!CloseHandle(f.Release()) && !error) error = GetLastError();
    }
    if (!error && !MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) error = GetLastError();
    if (error) DeleteFileW(temp.c_str());
    return error ? base::win32::SystemErrorText(error) : std::string();
}

} // namespace vcl::fileio
