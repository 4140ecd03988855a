// Plain access to files on Windows: reading, probing, removing and naming
// them, and writing a new file whole beside another.
#include "files/win32/fileio_win.h"

#include <algorithm>

#include "base/win32/folders_win.h"
#include "base/win32/text_win.h"

namespace files::fileio {

std::wstring Win32Path(const Path& p) {
    std::wstring s = p.native();
    if (s.size() < MAX_PATH - 12 || s.rfind(L"\\\\?\\", 0) == 0) return s;
    // The system resolves the full, normalised name (the long-path prefix skips that).
    const DWORD need = GetFullPathNameW(s.c_str(), 0, nullptr, nullptr);
    if (need == 0) return s;
    std::wstring full(need, L'\0');
    const DWORD got = GetFullPathNameW(s.c_str(), need, full.data(), nullptr);
    if (got == 0 || got >= need) return s;
    full.resize(got);
    s = full;
    if (s.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + s.substr(2);
    return L"\\\\?\\" + s;
}

bool WriteFully(HANDLE h, const std::string& bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(h, data, chunk, &written, nullptr) || written == 0) return false;
        data += written;
        left -= written;
    }
    return true;
}

std::optional<std::string> ReadRest(HANDLE h, std::size_t sizeHint) {
    // One byte more than the file holds, so that the end is seen without
    // growing the buffer (a new block costs a fresh set of pages).
    std::string bytes(sizeHint + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) bytes.resize(bytes.size() + 65536); // the file grew meanwhile
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - filled, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(h, bytes.data() + filled, want, &got, nullptr)) return std::nullopt;
        if (got == 0) break;
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}

bool Delete(const std::wstring& path) {
    if (DeleteFileW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND)
        return true;
    if (GetLastError() != ERROR_ACCESS_DENIED) return false;
    // A copy of ours that took the game file's access list (or its read-only
    // mark) may refuse us its deletion; as its owner we may still give it an
    // open list first.
    const DWORD error = GetLastError();
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    File f(CreateFileW(path.c_str(), WRITE_DAC, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    SECURITY_DESCRIPTOR open{};
    if (f && InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION) &&
        SetSecurityDescriptorDacl(&open, TRUE, nullptr, FALSE))
        SetKernelObjectSecurity(f.Get(), DACL_SECURITY_INFORMATION, &open);
    f.Reset();
    if (DeleteFileW(path.c_str())) return true;
    SetLastError(error);
    return false;
}

bool Move(const std::wstring& from, const std::wstring& to) {
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool MoveNew(const std::wstring& from, const std::wstring& to) {
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

File CreateWritten(const Path& place, const std::string& bytes, CopyCalls calls, std::wstring* name, bool* created) {
    File f;
    for (int n = 0; n < kTempNames; ++n) {
        *name = Win32Path(TempCopy(place, n));
        Delete(*name);
        if (Injected(calls.create)) return f;
        f.Reset(CreateFileW(name->c_str(), GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                            nullptr));
        if (f || (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)) break;
    }
    if (created) *created = bool(f);
    if (!f) return f;
    if (Injected(calls.write) || !WriteFully(f.Get(), bytes) || Injected(calls.flush) || !FlushFileBuffers(f.Get())) {
        const DWORD error = GetLastError();
        Close(f);
        Delete(*name);
        SetLastError(error);
        return File();
    }
    return f;
}

bool FileExists(const Path& path) {
    const DWORD attr = GetFileAttributesW(Win32Path(path).c_str());
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const Path& path) {
    const DWORD attr = GetFileAttributesW(Win32Path(path).c_str());
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> ReadAll(const Path& path) {
    File f(CreateFileW(Win32Path(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr));
    LARGE_INTEGER size{};
    if (!f || !GetFileSizeEx(f.Get(), &size) || size.QuadPart < 0) return std::nullopt;
    return ReadRest(f.Get(), static_cast<std::size_t>(size.QuadPart));
}

namespace {

// Why the existing file may not be written now: 0 when it may; for a missing
// file or a folder ERROR_FILE_NOT_FOUND, for a read-only one
// ERROR_WRITE_PROTECT, else the error of opening it for writing (a file we may
// not write, one another program holds open without sharing writes).
DWORD WriteRefusal(const Path& path) {
    const std::wstring target = Win32Path(path);
    const DWORD attr = GetFileAttributesW(target.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY)) return ERROR_FILE_NOT_FOUND;
    if (attr & FILE_ATTRIBUTE_READONLY) return ERROR_WRITE_PROTECT;
    File probe(
        CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe ? 0 : GetLastError();
}

} // namespace

bool Writable(const Path& path) { return WriteRefusal(path) == 0; }

namespace {

// True when the name is there in its folder as a link: a reparse point, or a
// name the folder lists that leads to no file.
bool IsLink(const std::wstring& name) {
    File own(CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (own && GetFileInformationByHandle(own.Get(), &info))
        return (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW(name.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

} // namespace

Path RealPath(const Path& path) {
    std::wstring full = Win32Path(path);
    if (const DWORD need = GetFullPathNameW(full.c_str(), 0, nullptr, nullptr)) {
        std::wstring buffer(need, L'\0');
        const DWORD got = GetFullPathNameW(full.c_str(), need, buffer.data(), nullptr);
        if (got > 0 && got < need) full = buffer.substr(0, got);
    }
    // The name the system itself gives the file or folder: the target of a
    // link (also of one that Wine shows as a plain file), long names for
    // short ones, the drive a substituted one stands for.
    File f(CreateFileW(full.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    std::wstring final(32768, L'\0');
    const DWORD n = f ? GetFinalPathNameByHandleW(f.Get(), final.data(), static_cast<DWORD>(final.size()), 0) : 0;
    if (n == 0 || n >= final.size()) return IsLink(full) ? Path() : Path(full);
    final.resize(n);
    if (final.rfind(L"\\\\?\\UNC\\", 0) == 0) final = L"\\\\" + final.substr(8);
    else if (final.rfind(L"\\\\?\\", 0) == 0 && final.size() < MAX_PATH - 12) final = final.substr(4);
    return Path(final);
}

Path LocalDataFolder() { return Path(base::win32::LocalAppDataFolder()); }

bool Remove(const Path& path) { return Delete(Win32Path(path)); }

Path PathFromUtf8(const std::string& utf8) { return Path(base::win32::Widen(utf8)); }

std::string PathToUtf8(const Path& path) { return base::win32::Narrow(path.native()); }

bool AccessDenied(const Path& path) { return WriteRefusal(path) == ERROR_ACCESS_DENIED; }

bool CreateFolders(const Path& dir) {
    if (dir.empty()) return false;
    const DWORD attr = GetFileAttributesW(Win32Path(dir).c_str());
    if (attr != INVALID_FILE_ATTRIBUTES) return (attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const Path parent = dir.parent_path();
    if (parent != dir && !parent.empty() && !CreateFolders(parent)) return false;
    return CreateDirectoryW(Win32Path(dir).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

} // namespace files::fileio
