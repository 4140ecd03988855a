#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "files/fileio.h"
#include "files/win32/fileio_seam.h"
#include "vcl/win32/handles.h"
#include "vcl/win32/text_win.h"
#include "vcl/win32/win32platform.h"

namespace vcl::fileio {
namespace {

using File = win32::UniqueFile;

// Closes the file now and reports whether the close succeeded.
bool Close(File& f) { return CloseHandle(f.Release()) != 0; }

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Long paths need the \\?\ form, which takes only full paths with backslashes.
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

// The rest of an open file from where its pointer stands; nullopt on a read error.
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

seam::Hook g_hook = nullptr;

// True when the test's hook makes this call fail; the call's error is then set.
bool Injected(seam::Call call) {
    if (!g_hook) return false;
    const DWORD error = g_hook(call);
    if (error == 0) return false;
    SetLastError(error);
    return true;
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

// A rename that fails where a file of that name exists.
bool MoveNew(const std::wstring& from, const std::wstring& to) {
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

// The calls of the seam that one copy's writing goes through.
struct CopyCalls {
    seam::Call create, write, flush;
};

// Writes bytes into a new file beside place, under the first temporary name
// that a left-over of ours does not block, and flushes it; the file is left
// open for the caller to finish, and *name is the name used.
File CreateWritten(const Path& place, const std::string& bytes, CopyCalls calls, std::wstring* name,
                   bool* created = nullptr) {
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

// Writes bytes whole into the file copy beside place: written, flushed and
// closed under a temporary name first, so that copy exists only when whole.
bool WriteCopy(const Path& place, const Path& copy, const std::string& bytes, CopyCalls calls,
               std::optional<seam::Call> close, seam::Call rename) {
    std::wstring temp;
    File f = CreateWritten(place, bytes, calls, &temp);
    if (!f) return false;
    if (!Close(f) || (close && Injected(*close)) || Injected(rename) || !Move(temp, Win32Path(copy))) {
        const DWORD error = GetLastError();
        Delete(temp);
        SetLastError(error);
        return false;
    }
    return true;
}

// What a replace must carry over from the old file.
struct OldFile {
    std::vector<unsigned char> security; // its access list, as a self-relative descriptor
    DWORD links = 1;
};

constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool RetryableRename(DWORD error) { return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION; }

// How a replace goes about the copies of a write in place.
enum class Copies {
    Beside, // beside the file
    Aside,  // in the tool's own folder: the file's folder takes no new files
    None,   // none: the recovery writes back, its own copies hold the states
};

// Whether the file at target still holds expected (true when nothing was
// expected); nullopt when it cannot be read.
std::optional<bool> StillHolds(const std::wstring& target, const std::string* expected) {
    if (!expected) return true;
    if (Injected(seam::Call::ReadAgain)) return std::nullopt;
    File f(
        CreateFileW(target.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!f || !GetFileSizeEx(f.Get(), &size)) return std::nullopt;
    const auto now = ReadRest(f.Get(), static_cast<std::size_t>(size.QuadPart));
    if (!now) return std::nullopt;
    return *now == *expected;
}

// Writes bytes over the content of a file that cannot be renamed over (another
// program holds it open, it has more names than this one, or its folder takes
// no new files). Its old content and the new one are kept whole in two copies
// until the new content is on disk, so that a write cut short can be told
// and undone.
WriteResult WriteInPlace(const Path& path, const std::wstring& target, const std::string& bytes, Copies copies,
                         const std::string* expected, Path* keptIn) {
    File f;
    if (!Injected(seam::Call::OpenInPlace))
        f.Reset(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!f || !GetFileSizeEx(f.Get(), &size)) return WriteResult::Failed;
    const auto readAll = [&]() -> std::optional<std::string> {
        LARGE_INTEGER zero{}, now{};
        if (Injected(seam::Call::ReadInPlace) || !SetFilePointerEx(f.Get(), zero, nullptr, FILE_BEGIN) ||
            !GetFileSizeEx(f.Get(), &now))
            return std::nullopt;
        return ReadRest(f.Get(), static_cast<std::size_t>(now.QuadPart));
    };
    const std::optional<std::string> old = readAll();
    if (!old) return WriteResult::Failed;
    if (expected && *old != *expected) return WriteResult::Changed;
    if (*old == bytes) return WriteResult::Ok; // another program wrote the same content meanwhile
    Path place = path;
    std::optional<InstanceLock> asideLock;
    const Path folder = copies == Copies::Aside ? CopiesFolder(path) : Path();
    // A failure of the tool's own folder is told by that folder's name.
    const auto copiesFailed = [&] {
        if (copies != Copies::Aside) return WriteResult::Failed;
        if (keptIn) *keptIn = folder;
        return WriteResult::CopiesFolderFailed;
    };
    if (copies == Copies::Aside) {
        if (folder.empty() || !CreateFolders(folder)) return copiesFailed();
        place = folder / path.filename();
        asideLock.emplace(place);
        if (!asideLock->Held()) return copiesFailed();
    }
    if (copies != Copies::None) {
        // The new copy first: a recovery copy is never there without it.
        if (!WriteCopy(place, NewCopy(place), bytes,
                       {seam::Call::CreateNewCopy, seam::Call::WriteNewCopy, seam::Call::FlushNewCopy}, std::nullopt,
                       seam::Call::RenameNewCopy) ||
            !WriteCopy(place, RecoveryCopy(place), *old,
                       {seam::Call::CreateRecovery, seam::Call::WriteRecovery, seam::Call::FlushRecovery},
                       seam::Call::CloseRecovery, seam::Call::RenameRecovery)) {
            const DWORD error = GetLastError();
            RemoveCopies(place);
            SetLastError(error);
            return copiesFailed();
        }
        // The copies took a moment: a change written meanwhile is not overwritten.
        const auto again = readAll();
        if (!again || *again != *old) {
            RemoveCopies(place);
            return again ? WriteResult::Changed : WriteResult::Failed;
        }
    }
    const auto writeAll = [&](const std::string& content, bool restore) {
        LARGE_INTEGER zero{};
        if (restore && Injected(seam::Call::RestoreInPlace)) return false;
        return SetFilePointerEx(f.Get(), zero, nullptr, FILE_BEGIN) &&
               !(!restore && Injected(seam::Call::WriteInPlace)) && WriteFully(f.Get(), content) &&
               !(!restore && Injected(seam::Call::TruncateInPlace)) && SetEndOfFile(f.Get()) &&
               !(!restore && Injected(seam::Call::FlushInPlace)) && FlushFileBuffers(f.Get());
    };
    if (!writeAll(bytes, false)) {
        const DWORD error = GetLastError();
        const bool restored = writeAll(*old, true);
        SetLastError(error);
        if (copies == Copies::None) return WriteResult::Failed;
        if (restored) {
            RemoveCopies(place);
            SetLastError(error);
            return WriteResult::Failed;
        }
        // The file may hold neither state whole; the old one is in the
        // recovery copy, which the next start puts back. The new copy stays
        // beside it, so that the recovery can tell a torn file from one that
        // someone else wrote whole meanwhile.
        if (keptIn) *keptIn = RecoveryCopy(place);
        return WriteResult::KeptAside;
    }
    Close(f);
    if (copies != Copies::None) RemoveCopies(place);
    return WriteResult::Ok;
}

WriteResult Replace(const Path& pathIn, const std::string& bytes, Path* keptIn, const std::string* expected,
                    bool restore);

} // namespace

bool FileExists(const Path& path) {
    const DWORD attr = GetFileAttributesW(Win32Path(path).c_str());
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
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

WriteResult Replace(const Path& pathIn, const std::string& bytes, Path* keptIn, const std::string* expected,
                    bool restore) {
    const Path path = RealPath(pathIn);
    // Replacing a link that leads nowhere would replace the link itself.
    if (path.empty()) return WriteResult::BrokenLink;
    const std::wstring target = Win32Path(path);
    // While this instance's files may lie beside the file, another
    // instance's recovery leaves them alone.
    const InstanceLock lock(path);
    const DWORD attr = GetFileAttributesW(target.c_str());
    const bool exists = attr != INVALID_FILE_ATTRIBUTES;
    if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND)
        return WriteResult::Failed; // missing folder, no access, bad name
    if (exists && (attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) return WriteResult::Failed;

    OldFile old;
    if (exists) {
        File f;
        if (!Injected(seam::Call::OpenOld))
            f.Reset(CreateFileW(target.c_str(), GENERIC_WRITE | READ_CONTROL | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        // A file we may not write, or one another program holds open without
        // sharing writes, fails here, before anything is written.
        if (!f) return WriteResult::Failed;
        BY_HANDLE_FILE_INFORMATION info{};
        if (GetFileInformationByHandle(f.Get(), &info)) old.links = info.nNumberOfLinks;
        DWORD need = 0;
        GetKernelObjectSecurity(f.Get(), DACL_SECURITY_INFORMATION, nullptr, 0, &need);
        old.security.resize(need);
        if (need == 0 || Injected(seam::Call::GetSecurity) ||
            !GetKernelObjectSecurity(f.Get(), DACL_SECURITY_INFORMATION, old.security.data(), need, &need))
            old.security.clear();
    }
    const Copies inPlace = restore ? Copies::None : Copies::Beside;

    std::wstring temp;
    bool created = false;
    File file = CreateWritten(path, bytes, {seam::Call::CreateTemp, seam::Call::WriteTemp, seam::Call::FlushTemp},
                              &temp, &created);
    if (!file) {
        // A folder that takes no new files, where the file itself may be
        // written (its installer granted that one file): write it in place,
        // with the copies in the tool's own folder.
        if (exists && !created && GetLastError() == ERROR_ACCESS_DENIED)
            return WriteInPlace(path, target, bytes, restore ? Copies::None : Copies::Aside, expected, keptIn);
        return WriteResult::Failed;
    }
    // The new copy takes the old file's access list and attributes before it
    // takes its place. Where the access list cannot be carried over, the file
    // is written in place, which keeps everything it has.
    bool keepsAll = true;
    if (exists) {
        keepsAll = !old.security.empty() && !Injected(seam::Call::SetSecurity) &&
                   SetKernelObjectSecurity(file.Get(), DACL_SECURITY_INFORMATION, old.security.data());
    }
    const bool closed = Close(file) && !Injected(seam::Call::CloseTemp);
    if (closed && exists && (attr & kKeptAttributes) &&
        (Injected(seam::Call::SetAttributes) || !SetFileAttributesW(temp.c_str(), attr & kKeptAttributes)))
        keepsAll = false;
    if (!closed) {
        Delete(temp);
        return WriteResult::Failed;
    }
    // A file with other names (hard links) keeps them only when written in place.
    if (exists && (!keepsAll || old.links > 1)) {
        Delete(temp);
        return WriteInPlace(path, target, bytes, inPlace, expected, keptIn);
    }

    // A rename over the old file: a reader sees the old file or the new one,
    // never none. A reader that has the file open blocks it while it reads
    // (under Wine even when it shares deletion): wait a moment for a gap.
    bool renamed = false;
    DWORD error = 0;
    const ULONGLONG until = GetTickCount64() + 100;
    for (;;) {
        // A change that another program wrote since the save read the file
        // is not overwritten.
        if (const auto same = exists ? StillHolds(target, expected) : true; !same || !*same) {
            Delete(temp);
            return same ? WriteResult::Changed : WriteResult::Failed;
        }
        // Where there was no file, one that appeared meanwhile is not replaced.
        renamed = !Injected(seam::Call::Rename) && (exists ? Move(temp, target) : MoveNew(temp, target));
        if (!renamed && !exists && (GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS)) {
            Delete(temp);
            return WriteResult::Changed;
        }
        error = GetLastError();
        if (renamed || !RetryableRename(error) || GetTickCount64() > until) break;
        Sleep(1);
    }
    if (renamed) {
        // Left-overs of a save cut short are of no use beside a whole file.
        if (!restore) RemoveCopies(path);
        return WriteResult::Ok;
    }
    Delete(temp);
    // A program that keeps the file open blocks the rename for good.
    if (exists && RetryableRename(error)) return WriteInPlace(path, target, bytes, inPlace, expected, keptIn);
    SetLastError(error);
    return WriteResult::Failed;
}

} // namespace

WriteResult ReplaceAll(const Path& path, const std::string& bytes, Path* keptIn, const std::string* expected) {
    return Replace(path, bytes, keptIn, expected, false);
}

bool WriteBack(const Path& path, const std::string& bytes) {
    return Replace(path, bytes, nullptr, nullptr, true) == WriteResult::Ok;
}

namespace {

// True when the name is there in its folder as a link: a reparse point, or a
// name the folder lists that leads to no file (a link whose target is gone,
// as Wine shows a host's link).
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
    // The name the system itself gives the file: the target of a link (also
    // of one that Wine shows as a plain file).
    File f(CreateFileW(full.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr));
    std::wstring final(32768, L'\0');
    const DWORD n = f ? GetFinalPathNameByHandleW(f.Get(), final.data(), static_cast<DWORD>(final.size()), 0) : 0;
    if (n == 0 || n >= final.size()) return IsLink(full) ? Path() : Path(full);
    final.resize(n);
    if (final.rfind(L"\\\\?\\UNC\\", 0) == 0) final = L"\\\\" + final.substr(8);
    else if (final.rfind(L"\\\\?\\", 0) == 0 && final.size() < MAX_PATH - 12) final = final.substr(4);
    return Path(final);
}

Path LocalDataFolder() {
    // It does not change while the program runs; every save asks for it.
    static const Path folder = win32::LocalAppDataFolder();
    return folder;
}

bool Remove(const Path& path) { return Delete(Win32Path(path)); }

namespace seam {

const char* CallName(Call call) {
    static const char* const names[] = {
        "OpenOld",        "GetSecurity",    "CreateTemp",      "WriteTemp",     "FlushTemp",
        "CloseTemp",      "SetAttributes",  "SetSecurity",     "ReadAgain",     "Rename",
        "OpenInPlace",    "ReadInPlace",    "CreateNewCopy",   "WriteNewCopy",  "FlushNewCopy",
        "RenameNewCopy",  "CreateRecovery", "WriteRecovery",   "FlushRecovery", "CloseRecovery",
        "RenameRecovery", "WriteInPlace",   "TruncateInPlace", "FlushInPlace",  "RestoreInPlace",
    };
    static_assert(std::size(names) == static_cast<std::size_t>(Call::Count));
    return names[static_cast<int>(call)];
}

void SetHook(Hook hook) { g_hook = hook; }

} // namespace seam

Path PathFromUtf8(const std::string& utf8) { return Path(win32::Widen(utf8)); }

std::string PathToUtf8(const Path& path) { return win32::Narrow(path.native()); }

bool AccessDenied(const Path& path) { return WriteRefusal(path) == ERROR_ACCESS_DENIED; }

bool CreateFolders(const Path& dir) {
    if (dir.empty()) return false;
    const DWORD attr = GetFileAttributesW(Win32Path(dir).c_str());
    if (attr != INVALID_FILE_ATTRIBUTES) return (attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const Path parent = dir.parent_path();
    if (parent != dir && !parent.empty() && !CreateFolders(parent)) return false;
    return CreateDirectoryW(Win32Path(dir).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

} // namespace vcl::fileio
