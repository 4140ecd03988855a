// The file access of the kept states on Windows.
#include <windows.h>

#include "files/fileio.h"
#include "files/kept_states.h"
#include "base/win32/handles_win.h"
#include "base/win32/text_win.h"

namespace vcl::fileio {

std::optional<std::string> ReadAtMost(const Path& path, std::size_t max) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        ((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow) > max)
        return std::nullopt;
    auto bytes = ReadAll(path);
    if (bytes && bytes->size() > max) return std::nullopt;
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
