// Plain access to files on Windows: reading, probing, removing and naming
// them, and writing a new file whole beside another.
#include "files/win32/fileio_win.h"

#include <algorithm>
#include <vector>

#include "base/win32/extended_path_win.h"
#include "base/win32/text_win.h"
#include "files/system_answers.h"

namespace files::fileio {

std::wstring Win32Path(const Path& p) { return base::win32::ExtendedPath(p.native()); }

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
    if (sizeHint > kMaxFile) return std::nullopt;
    // One byte more than the file holds, so that the end is seen without
    // growing the buffer (a new block costs a fresh set of pages).
    std::string bytes(sizeHint + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled > kMaxFile) return std::nullopt;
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

namespace {

// The name without the long-path prefix.
std::wstring Plain(const std::wstring& name) {
    if (name.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + name.substr(8);
    if (name.rfind(L"\\\\?\\", 0) == 0) return name.substr(4);
    return name;
}

// The name the system gives an open file, without the long-path prefix.
std::wstring FinalName(HANDLE f) {
    std::wstring name(32768, L'\0');
    const DWORD n = GetFinalPathNameByHandleW(f, name.data(), static_cast<DWORD>(name.size()), 0);
    if (n == 0 || n >= name.size()) return {};
    name.resize(n);
    return Plain(name);
}

// A left-over as its open handle shows it.
struct Leftover {
    BY_HANDLE_FILE_INFORMATION info{};
    bool link = false;  // the name is a link; the handle is the link itself
    bool plain = false; // a plain file under this very name, with no other name
};

// What the name opened as itself (never through a link) is. A name that
// leads elsewhere though its handle shows no link (Wine shows a host link as
// a plain file) is neither: it is left alone.
std::optional<Leftover> Inspect(HANDLE f, const std::wstring& name) {
    Leftover l;
    if (!GetFileInformationByHandle(f, &l.info)) return std::nullopt;
    if (l.info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        l.link = true;
        return l;
    }
    if (l.info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return l;
    const Path folder = RealPath(Path(name).parent_path());
    const std::wstring final = FinalName(f), expected = Plain(Win32Path(folder / Path(name).filename()));
    l.plain = l.info.nNumberOfLinks == 1 && !final.empty() &&
              CompareStringOrdinal(final.c_str(), -1, expected.c_str(), -1, TRUE) == CSTR_EQUAL;
    return l;
}

// True when the user this process runs as owns the open file.
bool OwnedByUser(HANDLE f, std::vector<unsigned char>* owner) {
    DWORD need = 0;
    GetKernelObjectSecurity(f, OWNER_SECURITY_INFORMATION, nullptr, 0, &need);
    std::vector<unsigned char> sd(need);
    PSID sid = nullptr;
    BOOL defaulted = FALSE;
    if (need == 0 || !GetKernelObjectSecurity(f, OWNER_SECURITY_INFORMATION, sd.data(), need, &need) ||
        !GetSecurityDescriptorOwner(sd.data(), &sid, &defaulted) || !sid)
        return false;
    // The user, or the owner the user's new files get (an elevated one's: the
    // administrators), as the system tells them.
    for (const std::string& id : Answers().OwnerIds()) {
        std::vector<unsigned char> mine(id.begin(), id.end());
        // No shorter than a security id's fixed part, and one whole id.
        if (mine.size() >= 8 && IsValidSid(mine.data()) && GetLengthSid(mine.data()) == mine.size() &&
            EqualSid(sid, mine.data())) {
            *owner = std::move(mine);
            return true;
        }
    }
    return false;
}

// Gives the owner alone the rights to clear the file's marks and delete it.
bool GrantOwnerDeletion(HANDLE f, const std::vector<unsigned char>& owner) {
    auto* sid = const_cast<unsigned char*>(owner.data());
    std::vector<unsigned char> buffer(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid));
    auto* acl = reinterpret_cast<ACL*>(buffer.data());
    SECURITY_DESCRIPTOR sd{};
    return InitializeAcl(acl, static_cast<DWORD>(buffer.size()), ACL_REVISION) &&
           AddAccessAllowedAce(
               acl, ACL_REVISION,
               DELETE | READ_CONTROL | WRITE_DAC | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE, sid) &&
           InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) &&
           SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE) &&
           SetKernelObjectSecurity(f, DACL_SECURITY_INFORMATION, &sd);
}

bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

File OpenItself(const std::wstring& path, DWORD access) {
    return File(CreateFileW(base::win32::Checked(path), access, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

bool Gone(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// Deletes the open file's name, its read-only mark cleared first where it has one.
bool DeleteOpen(HANDLE f, const BY_HANDLE_FILE_INFORMATION& info) {
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = (info.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY) | FILE_ATTRIBUTE_NORMAL;
        if (!SetFileInformationByHandle(f, FileBasicInfo, &basic, sizeof basic)) return false;
    }
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(f, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

} // namespace

bool Delete(const std::wstring& path) {
    // The name itself is opened, never what a link leads to: a link planted
    // under the name of a left-over of ours goes as a link, and the file it
    // leads to is never touched.
    constexpr DWORD kDelete = DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE;
    File f = OpenItself(path, kDelete);
    if (!f && Gone(GetLastError())) return true;
    if (f) {
        const auto l = Inspect(f.Get(), path);
        if (!l || !(l->link || l->plain)) return SetLastError(ERROR_ACCESS_DENIED), false;
        if (DeleteOpen(f.Get(), l->info)) return true;
        if (l->link || GetLastError() != ERROR_ACCESS_DENIED) return false;
    } else if (GetLastError() != ERROR_ACCESS_DENIED) {
        return false;
    }
    // A copy of ours that took the game file's access list may refuse us its
    // deletion. As its owner we may give ourselves the right to delete it,
    // only to a plain file with this one name that we own.
    const DWORD error = ERROR_ACCESS_DENIED;
    const BY_HANDLE_FILE_INFORMATION* seen = nullptr;
    std::optional<Leftover> l;
    {
        File own = OpenItself(path, READ_CONTROL | WRITE_DAC | FILE_READ_ATTRIBUTES | SYNCHRONIZE);
        std::vector<unsigned char> owner;
        if (own) l = Inspect(own.Get(), path);
        if (!l || !l->plain || !OwnedByUser(own.Get(), &owner) || !GrantOwnerDeletion(own.Get(), owner))
            return SetLastError(error), false;
        seen = &l->info;
    }
    // Opened again with the right it now has: the same file under the name.
    File again = OpenItself(path, kDelete);
    const auto now = again ? Inspect(again.Get(), path) : std::nullopt;
    if (!now || !now->plain || !SameFile(now->info, *seen) || !DeleteOpen(again.Get(), now->info))
        return SetLastError(error), false;
    return true;
}

bool Move(const std::wstring& from, const std::wstring& to) {
    return MoveFileExW(base::win32::Checked(from), base::win32::Checked(to),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool MoveNew(const std::wstring& from, const std::wstring& to) {
    return MoveFileExW(base::win32::Checked(from), base::win32::Checked(to), MOVEFILE_WRITE_THROUGH) != 0;
}

File CreateWritten(const Path& place, const std::string& bytes, CopyCalls calls, std::wstring* name, bool* created) {
    File f;
    for (int n = 0; n < kTempNames; ++n) {
        *name = Win32Path(TempCopy(place, n));
        Delete(*name);
        if (Injected(calls.create)) return f;
        f.Reset(CreateFileW(base::win32::Checked(*name), GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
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
    const DWORD attr = GetFileAttributesW(base::win32::Checked(Win32Path(path)));
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const Path& path) {
    const DWORD attr = GetFileAttributesW(base::win32::Checked(Win32Path(path)));
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool TooLarge(const Path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(base::win32::Checked(Win32Path(path)), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    return ((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow) > kMaxFile;
}

std::optional<std::string> ReadAll(const Path& path) {
    File f(CreateFileW(base::win32::Checked(Win32Path(path)), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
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
    const DWORD attr = GetFileAttributesW(base::win32::Checked(target));
    if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY)) return ERROR_FILE_NOT_FOUND;
    if (attr & FILE_ATTRIBUTE_READONLY) return ERROR_WRITE_PROTECT;
    File probe(CreateFileW(base::win32::Checked(target), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe ? 0 : GetLastError();
}

// True when the name is there in its folder as a link: a reparse point, or a
// name the folder lists that leads to no file.
bool IsLink(const std::wstring& name) {
    File own(CreateFileW(base::win32::Checked(name), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (own && GetFileInformationByHandle(own.Get(), &info))
        return (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (GetFileAttributesW(base::win32::Checked(name)) != INVALID_FILE_ATTRIBUTES) return false;
    WIN32_FIND_DATAW found;
    HANDLE search =
        FindFirstFileExW(base::win32::Checked(name), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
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
    File f(CreateFileW(base::win32::Checked(full), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    std::wstring final = f ? FinalName(f.Get()) : std::wstring();
    if (final.empty()) return IsLink(full) ? Path() : Path(full);
    if (final.size() >= MAX_PATH - 12 && final.rfind(L"\\\\", 0) != 0) final = L"\\\\?\\" + final;
    return Path(final);
}

bool Remove(const Path& path) { return Delete(Win32Path(path)); }

Path PathFromUtf8(const std::string& utf8) { return Path(base::win32::Widen(utf8)); }

std::string PathToUtf8(const Path& path) { return base::win32::Narrow(path.native()); }

bool AccessDenied(const Path& path) { return WriteRefusal(path) == ERROR_ACCESS_DENIED; }

bool CreateFolders(const Path& dir) {
    if (dir.empty()) return false;
    const DWORD attr = GetFileAttributesW(base::win32::Checked(Win32Path(dir)));
    if (attr != INVALID_FILE_ATTRIBUTES) return (attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const Path parent = dir.parent_path();
    if (parent != dir && !parent.empty() && !CreateFolders(parent)) return false;
    return CreateDirectoryW(base::win32::Checked(Win32Path(dir)), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

} // namespace files::fileio
