// The replace: a new copy written beside the file, given the old file's
// access list and attributes, and renamed over it in one step; a write in
// place where the rename cannot keep all the file has.
#include <vector>

#include "files/win32/fileio_win.h"

namespace files::fileio {
namespace {

// What a replace must carry over from the old file.
struct OldFile {
    std::vector<unsigned char> security; // its access list, as a self-relative descriptor
    DWORD links = 1;
};

constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool RetryableRename(DWORD error) { return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION; }

// Whether the file at target still holds expected (true when nothing was
// expected); nullopt when it cannot be read.
std::optional<bool> StillHolds(const std::wstring& target, const std::string* expected) {
    if (!expected) return true;
    if (Injected(seam::Call::ReadAgain)) return std::nullopt;
    File f(CreateFileW(base::win32::Checked(target), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!f || !GetFileSizeEx(f.Get(), &size)) return std::nullopt;
    const auto now = ReadRest(f.Get(), static_cast<std::size_t>(size.QuadPart));
    if (!now) return std::nullopt;
    return *now == *expected;
}

// Opens the old file for what a replace must carry over: its access list and
// its number of names. False for a file we may not write, or one that another
// program holds open without sharing writes: nothing is written then.
bool ReadOld(const std::wstring& target, OldFile* old) {
    File f;
    if (!Injected(seam::Call::OpenOld))
        f.Reset(CreateFileW(base::win32::Checked(target), GENERIC_WRITE | READ_CONTROL | FILE_READ_ATTRIBUTES,
                            kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(f.Get(), &info)) old->links = info.nNumberOfLinks;
    DWORD need = 0;
    GetKernelObjectSecurity(f.Get(), DACL_SECURITY_INFORMATION, nullptr, 0, &need);
    old->security.resize(need);
    if (need == 0 || Injected(seam::Call::GetSecurity) ||
        !GetKernelObjectSecurity(f.Get(), DACL_SECURITY_INFORMATION, old->security.data(), need, &need))
        old->security.clear();
    return true;
}

// Gives the new copy the old file's access list and attributes (old is null
// where there was no file) and closes it. Whether it took all they hold;
// nullopt where the close failed.
std::optional<bool> TakeOver(File& file, const std::wstring& temp, OldFile* old, DWORD attr) {
    bool keepsAll = true;
    if (old)
        keepsAll = !old->security.empty() && !Injected(seam::Call::SetSecurity) &&
                   SetKernelObjectSecurity(file.Get(), DACL_SECURITY_INFORMATION, old->security.data());
    if (!Close(file) || Injected(seam::Call::CloseTemp)) return std::nullopt;
    if (old && (attr & kKeptAttributes) &&
        (Injected(seam::Call::SetAttributes) ||
         !SetFileAttributesW(base::win32::Checked(temp), attr & kKeptAttributes)))
        keepsAll = false;
    return keepsAll;
}

// Renames the new copy over the file (or, where there was none, to its name
// without replacing one that appeared meanwhile). A reader sees the old file
// or the new one, never none. A reader that has the file open blocks it
// while it reads (under Wine even when it shares deletion): a moment is
// waited for a gap. Ok when renamed; Changed or Failed (the copy deleted)
// where the file is not as the save read it or cannot be read; nullopt where
// the rename failed, with *error its reason.
std::optional<WriteResult> RenameOver(const std::wstring& temp, const std::wstring& target, bool exists,
                                      const std::string* expected, DWORD* error) {
    const ULONGLONG until = GetTickCount64() + 100;
    for (;;) {
        // A change that another program wrote since the save read the file
        // is not overwritten.
        if (const auto same = exists ? StillHolds(target, expected) : true; !same || !*same) {
            Delete(temp);
            return same ? WriteResult::Changed : WriteResult::Failed;
        }
        // Where there was no file, one that appeared meanwhile is not replaced.
        const bool renamed = !Injected(seam::Call::Rename) && (exists ? Move(temp, target) : MoveNew(temp, target));
        if (renamed) return WriteResult::Ok;
        *error = GetLastError();
        if (!exists && (*error == ERROR_ALREADY_EXISTS || *error == ERROR_FILE_EXISTS)) {
            Delete(temp);
            return WriteResult::Changed;
        }
        if (!RetryableRename(*error) || GetTickCount64() > until) return std::nullopt;
        Sleep(1);
    }
}

WriteResult Replace(const RealFile& real, const std::string& bytes, Path* keptIn, Expected expect, bool restore) {
    const Path& path = real.path;
    // Replacing a link that leads nowhere would replace the link itself.
    if (path.empty()) return WriteResult::BrokenLink;
    const std::wstring target = Win32Path(path);
    // While this instance's files may lie beside the file, another
    // instance's recovery leaves them alone.
    const InstanceLock lock(path);
    const DWORD attr = GetFileAttributesW(base::win32::Checked(target));
    const bool exists = attr != INVALID_FILE_ATTRIBUTES;
    if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND)
        return WriteResult::Failed; // missing folder, no access, bad name
    if (exists && (attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) return WriteResult::Failed;
    // A file that appeared where the save read none is another program's:
    // the edits are decided again on what it holds.
    if (exists && expect.NoFileExpected()) return WriteResult::Changed;
    OldFile old;
    if (exists && !ReadOld(target, &old)) return WriteResult::Failed;
    const auto inPlace = [&](Copies copies) {
        return WriteInPlace(real, target, bytes, restore ? Copies::None : copies, expect.Bytes(), keptIn);
    };

    std::wstring temp;
    bool created = false;
    File file = CreateWritten(path, bytes, {seam::Call::CreateTemp, seam::Call::WriteTemp, seam::Call::FlushTemp},
                              &temp, &created);
    if (!file) {
        // A folder that takes no new files, where the file itself may be
        // written (its installer granted that one file): write it in place,
        // with the copies in the tool's own folder.
        if (exists && !created && GetLastError() == ERROR_ACCESS_DENIED) return inPlace(Copies::Aside);
        return WriteResult::Failed;
    }
    // Where the access list cannot be carried over, the file is written in
    // place, which keeps everything it has; so is a file with other names
    // (hard links), which keeps them only so.
    const auto keepsAll = TakeOver(file, temp, exists ? &old : nullptr, attr);
    if (!keepsAll || (exists && (!*keepsAll || old.links > 1))) {
        Delete(temp);
        return keepsAll ? inPlace(Copies::Beside) : WriteResult::Failed;
    }
    DWORD error = 0;
    if (const auto done = RenameOver(temp, target, exists, expect.Bytes(), &error)) {
        // Left-overs of a save cut short are of no use beside a whole file.
        if (*done == WriteResult::Ok && !restore) RemoveCopies(path);
        return *done;
    }
    Delete(temp);
    // A program that keeps the file open blocks the rename for good.
    if (exists && RetryableRename(error)) return inPlace(Copies::Beside);
    SetLastError(error);
    return WriteResult::Failed;
}

} // namespace

WriteResult ReplaceAll(const RealFile& file, const std::string& bytes, Path* keptIn, Expected expected) {
    return Replace(file, bytes, keptIn, expected, false);
}

WriteResult ReplaceAll(const Path& path, const std::string& bytes, Path* keptIn, Expected expected) {
    return Replace(RealFile(path), bytes, keptIn, expected, false);
}

bool WriteBack(const RealFile& file, const std::string& bytes) {
    return Replace(file, bytes, nullptr, {}, true) == WriteResult::Ok;
}

} // namespace files::fileio
