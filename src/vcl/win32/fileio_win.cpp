#include <windows.h>

#include <algorithm>
#include <string>

#include "vcl/fileio.h"

namespace vcl::fileio {
namespace {

// Owns a file handle; INVALID_HANDLE_VALUE is its empty state.
class File {
public:
    explicit File(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept : h_(other.h_) { other.h_ = INVALID_HANDLE_VALUE; }
    ~File() {
        if (valid())
            CloseHandle(h_);
    }
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    // Closes now and reports whether the close succeeded.
    bool close() {
        const HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return CloseHandle(h) != 0;
    }

private:
    HANDLE h_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Long paths need the \\?\ form, which takes only full paths with backslashes.
std::wstring Win32Path(const Path& p) {
    std::wstring s = p.native();
    if (s.size() < MAX_PATH - 12 || s.rfind(L"\\\\?\\", 0) == 0)
        return s;
    // The system resolves the full, normalised name (the long-path prefix skips that).
    const DWORD need = GetFullPathNameW(s.c_str(), 0, nullptr, nullptr);
    if (need == 0)
        return s;
    std::wstring full(need, L'\0');
    const DWORD got = GetFullPathNameW(s.c_str(), need, full.data(), nullptr);
    if (got == 0 || got >= need)
        return s;
    full.resize(got);
    s = full;
    if (s.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + s.substr(2);
    return L"\\\\?\\" + s;
}

// A new, empty file beside the target, under a name nobody else uses.
File CreateTemp(const Path& target, std::wstring& tempPath) {
    const Path dir = target.parent_path();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::wstring name = L"." + target.filename().native() + L"." +
                                  std::to_wstring(GetCurrentProcessId()) + L"." +
                                  std::to_wstring(GetTickCount64() + attempt) + L".tmp";
        tempPath = Win32Path(dir / name);
        File f(CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
        if (f.valid() || GetLastError() != ERROR_FILE_EXISTS)
            return f;
    }
    return File();
}

bool WriteFully(HANDLE h, const std::string& bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(h, data, chunk, &written, nullptr) || written == 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

bool FileExists(const Path& path) {
    const DWORD attr = GetFileAttributesW(Win32Path(path).c_str());
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> ReadAll(const Path& path) {
    File f(CreateFileW(Win32Path(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!f.valid() || !GetFileSizeEx(f.get(), &size) || size.QuadPart < 0)
        return std::nullopt;
    // One byte more than the file holds, so that the end is seen without
    // growing the buffer (a new block costs a fresh set of pages).
    std::string bytes(static_cast<std::size_t>(size.QuadPart) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() + 65536); // the file grew meanwhile
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - filled, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(f.get(), bytes.data() + filled, want, &got, nullptr))
            return std::nullopt;
        if (got == 0)
            break;
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}

bool Writable(const Path& path) {
    const std::wstring target = Win32Path(path);
    const DWORD attr = GetFileAttributesW(target.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES || (attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        return false;
    // A file we may not write, or one another program holds open without
    // sharing, fails here, before anything is written.
    File probe(CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr));
    return probe.valid();
}

WriteResult ReplaceAll(const Path& path, const std::string& bytes) {
    const std::wstring target = Win32Path(path);
    const DWORD attr = GetFileAttributesW(target.c_str());
    const bool exists = attr != INVALID_FILE_ATTRIBUTES;
    if (exists) {
        if (!Writable(path))
            return WriteResult::Failed;
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        return WriteResult::Failed; // missing folder, no access, bad name
    }

    std::wstring temp;
    File file = CreateTemp(path, temp);
    if (!file.valid())
        return WriteResult::Failed;
    bool ok = WriteFully(file.get(), bytes) && FlushFileBuffers(file.get());
    ok = file.close() && ok;
    if (ok && exists) {
        // The new copy takes the old file's attributes before it takes its place.
        constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        if (attr & kKept)
            ok = SetFileAttributesW(temp.c_str(), attr & kKept);
    }
    if (ok) {
        // A rename over the old file: a reader sees the old file or the new one,
        // never none (the system's replace removes the old one first under Wine).
        // A reader that holds the file blocks the rename while it reads; try
        // again for a moment to catch a gap between two reads.
        DWORD error = 0;
        const ULONGLONG until = GetTickCount64() + 200;
        for (;;) {
            ok = MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
            error = GetLastError();
            if (ok || GetTickCount64() > until || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION))
                break;
            Sleep(1);
        }
        // A program that keeps the file open (with sharing) blocks the rename
        // for good; the system's replace still works then.
        if (!ok && exists && (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)) {
            ok = ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                              REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr);
            // Here the old file is already gone and the new copy still has its
            // temporary name: finish the move rather than lose both.
            if (!ok && GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT)
                ok = MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
        }
    }
    if (!ok) {
        DeleteFileW(temp.c_str());
        return WriteResult::Failed;
    }
    return WriteResult::Ok;
}

Path PathFromUtf8(const std::string& utf8) {
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return Path(std::move(wide));
}

std::string PathToUtf8(const Path& path) {
    const std::wstring& wide = path.native();
    if (wide.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

} // namespace vcl::fileio
