#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "vcl/fileio.h"
#include "vcl/win32/fileio_seam.h"
#include "vcl/win32/handles.h"
#include "vcl/win32/text_win.h"

namespace vcl::fileio {
namespace {

using File = win32::UniqueFile;

// Closes the file now and reports whether the close succeeded.
bool Close(File& f) { return CloseHandle(f.Release()) != 0; }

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

// The rest of an open file from where its pointer stands; nullopt on a read error.
std::optional<std::string> ReadRest(HANDLE h, std::size_t sizeHint) {
    // One byte more than the file holds, so that the end is seen without
    // growing the buffer (a new block costs a fresh set of pages).
    std::string bytes(sizeHint + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() + 65536); // the file grew meanwhile
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - filled, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(h, bytes.data() + filled, want, &got, nullptr))
            return std::nullopt;
        if (got == 0)
            break;
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}

seam::Hook g_hook = nullptr;

// True when the test's hook makes this call fail; the call's error is then set.
bool Injected(seam::Call call) {
    if (!g_hook)
        return false;
    const DWORD error = g_hook(call);
    if (error == 0)
        return false;
    SetLastError(error);
    return true;
}

bool Delete(const std::wstring& path) { return DeleteFileW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND; }

bool Move(const std::wstring& from, const std::wstring& to) {
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Writes bytes into a new file at path (replacing a left-over of ours) and
// flushes it; the file is left open for the caller to finish.
File CreateWritten(const std::wstring& path, const std::string& bytes, seam::Call create, seam::Call write,
                   seam::Call flush) {
    Delete(path);
    File f;
    if (Injected(create))
        return f;
    f.Reset(CreateFileW(path.c_str(), GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr));
    if (!f)
        return f;
    if (Injected(write) || !WriteFully(f.Get(), bytes) || Injected(flush) || !FlushFileBuffers(f.Get())) {
        const DWORD error = GetLastError();
        Close(f);
        Delete(path);
        SetLastError(error);
        return File();
    }
    return f;
}

// What a replace must carry over from the old file.
struct OldFile {
    std::vector<unsigned char> security; // its access list, as a self-relative descriptor
    DWORD links = 1;
};

constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool RetryableRename(DWORD error) { return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION; }

// Writes bytes over the content of a file that cannot be renamed over (another
// program holds it open, or it has more names than this one). Its old content
// is kept whole in the recovery copy until the new content is on disk; the new
// content, already whole in the temporary copy, is kept as the new copy.
WriteResult WriteInPlace(const Path& path, const std::wstring& target, const std::string& bytes,
                         bool haveTemp, Path* keptIn) {
    const std::wstring temp = Win32Path(TempCopy(path)), newCopy = Win32Path(NewCopy(path)),
                       recovery = Win32Path(RecoveryCopy(path));
    const auto fail = [&] {
        const DWORD error = GetLastError();
        Delete(temp);
        Delete(newCopy);
        SetLastError(error);
        return WriteResult::Failed;
    };
    File f;
    if (!Injected(seam::Call::OpenInPlace))
        f.Reset(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!f || !GetFileSizeEx(f.Get(), &size))
        return fail();
    std::optional<std::string> old;
    if (!Injected(seam::Call::ReadInPlace))
        old = ReadRest(f.Get(), static_cast<std::size_t>(size.QuadPart));
    if (!old)
        return fail();
    if (*old == bytes) {
        // Another program wrote the same content meanwhile: nothing to do.
        Delete(temp);
        return WriteResult::Ok;
    }
    bool copies = haveTemp;
    if (copies) {
        if (Injected(seam::Call::RenameNewCopy) || !Move(temp, newCopy))
            return fail();
        // A recovery copy left by a save cut short holds a whole state of the
        // file, while the file itself may not: it stays.
        if (GetFileAttributesW(recovery.c_str()) == INVALID_FILE_ATTRIBUTES) {
            File r = CreateWritten(temp, *old, seam::Call::CreateRecovery, seam::Call::WriteRecovery,
                                   seam::Call::FlushRecovery);
            if (!r || !Close(r) || Injected(seam::Call::CloseRecovery) ||
                Injected(seam::Call::RenameRecovery) || !Move(temp, recovery))
                return fail();
        }
    }
    const auto writeAll = [&](const std::string& content, bool restore) {
        LARGE_INTEGER zero{};
        if (restore && Injected(seam::Call::RestoreInPlace))
            return false;
        return SetFilePointerEx(f.Get(), zero, nullptr, FILE_BEGIN) &&
               !(!restore && Injected(seam::Call::WriteInPlace)) && WriteFully(f.Get(), content) &&
               !(!restore && Injected(seam::Call::TruncateInPlace)) && SetEndOfFile(f.Get()) &&
               !(!restore && Injected(seam::Call::FlushInPlace)) && FlushFileBuffers(f.Get());
    };
    if (!writeAll(bytes, false)) {
        const DWORD error = GetLastError();
        const bool restored = writeAll(*old, true);
        Delete(newCopy);
        if (restored || !copies) {
            Delete(recovery);
            SetLastError(error);
            return WriteResult::Failed;
        }
        // The file holds neither state whole; the old one is in the recovery
        // copy, which the next start puts back.
        if (keptIn)
            *keptIn = RecoveryCopy(path);
        SetLastError(error);
        return WriteResult::KeptAside;
    }
    Close(f);
    // The recovery copy goes first: a new copy without it means a whole file.
    Delete(recovery);
    Delete(newCopy);
    return WriteResult::Ok;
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
    if (!f || !GetFileSizeEx(f.Get(), &size) || size.QuadPart < 0)
        return std::nullopt;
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
    if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY))
        return ERROR_FILE_NOT_FOUND;
    if (attr & FILE_ATTRIBUTE_READONLY)
        return ERROR_WRITE_PROTECT;
    File probe(CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr));
    return probe ? 0 : GetLastError();
}

} // namespace

bool Writable(const Path& path) { return WriteRefusal(path) == 0; }

WriteResult ReplaceAll(const Path& pathIn, const std::string& bytes,
                       Path* keptIn) {
    Path path = pathIn;
    std::wstring target = Win32Path(path);
    DWORD attr = GetFileAttributesW(target.c_str());
    const bool exists = attr != INVALID_FILE_ATTRIBUTES;
    if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND)
        return WriteResult::Failed; // missing folder, no access, bad name
    if (exists && (attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        return WriteResult::Failed;

    OldFile old;
    if (exists) {
        File f;
        if (!Injected(seam::Call::OpenOld))
            f.Reset(CreateFileW(target.c_str(), GENERIC_WRITE | READ_CONTROL | FILE_READ_ATTRIBUTES, kShareAll,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        // A file we may not write, or one another program holds open without
        // sharing writes, fails here, before anything is written.
        if (!f)
            return WriteResult::Failed;
        // A link names the file to write: the save replaces that file and
        // leaves the link as it is.
        if (attr & FILE_ATTRIBUTE_REPARSE_POINT) {
            std::wstring final(32768, L'\0');
            const DWORD n = GetFinalPathNameByHandleW(f.Get(), final.data(), static_cast<DWORD>(final.size()), 0);
            if (n == 0 || n >= final.size())
                return WriteResult::Failed;
            final.resize(n);
            path = Path(final);
            target = final;
            attr = GetFileAttributesW(target.c_str());
            if (attr == INVALID_FILE_ATTRIBUTES || (attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
                return WriteResult::Failed;
        }
        BY_HANDLE_FILE_INFORMATION info{};
        if (GetFileInformationByHandle(f.Get(), &info))
            old.links = info.nNumberOfLinks;
        DWORD need = 0;
        GetKernelObjectSecurity(f.Get(), DACL_SECURITY_INFORMATION, nullptr, 0, &need);
        old.security.resize(need);
        if (need == 0 || Injected(seam::Call::GetSecurity) ||
            !GetKernelObjectSecurity(f.Get(), DACL_SECURITY_INFORMATION, old.security.data(), need, &need))
            old.security.clear();
    }

    const std::wstring temp = Win32Path(TempCopy(path));
    File file = CreateWritten(temp, bytes, seam::Call::CreateTemp, seam::Call::WriteTemp, seam::Call::FlushTemp);
    if (!file) {
        // A folder that takes no new files, where the file itself may be
        // written (its installer granted that one file): write it in place.
        if (exists && GetLastError() == ERROR_ACCESS_DENIED)
            return WriteInPlace(path, target, bytes, false, keptIn);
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
    if (exists && (!keepsAll || old.links > 1))
        return WriteInPlace(path, target, bytes, true, keptIn);

    // A rename over the old file: a reader sees the old file or the new one,
    // never none. A reader that has the file open blocks it while it reads
    // (under Wine even when it shares deletion): wait a moment for a gap.
    bool renamed = false;
    DWORD error = 0;
    const ULONGLONG until = GetTickCount64() + 100;
    for (;;) {
        renamed = !Injected(seam::Call::Rename) && Move(temp, target);
        error = GetLastError();
        if (renamed || !RetryableRename(error) || GetTickCount64() > until)
            break;
        Sleep(1);
    }
    if (renamed) {
        // Left-overs of a save cut short are of no use beside a whole file.
        Delete(Win32Path(RecoveryCopy(path)));
        Delete(Win32Path(NewCopy(path)));
        return WriteResult::Ok;
    }
    // A program that keeps the file open blocks the rename for good.
    if (exists && RetryableRename(error))
        return WriteInPlace(path, target, bytes, true, keptIn);
    Delete(temp);
    return WriteResult::Failed;
}

bool Remove(const Path& path) { return Delete(Win32Path(path)); }

namespace seam {

const char* CallName(Call call) {
    static const char* const names[] = {
        "OpenOld",       "GetSecurity",   "CreateTemp",     "WriteTemp",      "FlushTemp",     "CloseTemp",
        "SetAttributes", "SetSecurity",   "Rename",         "OpenInPlace",    "ReadInPlace",   "RenameNewCopy",
        "CreateRecovery", "WriteRecovery", "FlushRecovery", "CloseRecovery",  "RenameRecovery", "WriteInPlace",
        "TruncateInPlace", "FlushInPlace", "RestoreInPlace",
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
    if (dir.empty())
        return false;
    const DWORD attr = GetFileAttributesW(Win32Path(dir).c_str());
    if (attr != INVALID_FILE_ATTRIBUTES)
        return (attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const Path parent = dir.parent_path();
    if (parent != dir && !parent.empty() && !CreateFolders(parent))
        return false;
    return CreateDirectoryW(Win32Path(dir).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

} // namespace vcl::fileio
