// The file access of the kept states on Windows.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "files/fileio.h"
#include "files/kept_states.h"
#include "files/win32/fileio_win.h"
#include "base/win32/handles_win.h"
#include "base/win32/text_win.h"

namespace files::fileio {

std::optional<std::string> ReadFront(const Path& path, std::size_t max, std::uint64_t* size) {
    File f(CreateFileW(base::win32::Checked(Win32Path(path)), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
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

namespace {

// Renames the open file to target, replacing what is there: one call on the
// handle, where a rename by names opens both files again.
bool RenameOpen(HANDLE f, const std::wstring& target) {
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + (target.size() + 1) * sizeof(wchar_t), 0);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, target.c_str(), info->FileNameLength);
    return SetFileInformationByHandle(f, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != 0;
}

} // namespace

std::string WriteWhole(const Path& path, const std::string& bytes) {
    const std::wstring target = Win32Path(path), temp = target + L".tmp";
    DWORD error = 0;
    bool renamed = false;
    {
        // A left-over of a write cut short goes first; the copy is made only
        // as a new file, never by opening what lies under its name (a link
        // planted there would lead the write to another file).
        Delete(temp);
        File f(CreateFileW(base::win32::Checked(temp), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!f) return base::win32::SystemErrorText(GetLastError());
        DWORD written = 0;
        if (!WriteFile(f.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written != bytes.size())
            error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
        renamed = !error && RenameOpen(f.Get(), target);
        if (!Close(f) && !error) error = GetLastError();
    }
    // Where the system does not rename an open file: by the names.
    if (!error && !renamed &&
        !MoveFileExW(base::win32::Checked(temp), base::win32::Checked(target), MOVEFILE_REPLACE_EXISTING))
        error = GetLastError();
    if (error) Delete(temp);
    return error ? base::win32::SystemErrorText(error) : std::string();
}

} // namespace files::fileio
