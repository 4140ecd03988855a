// The write in place: for a file that cannot be renamed over, its content
// is written over, with the old and the new content kept whole in two copies
// until the new one is on disk.
#include "files/win32/fileio_win.h"

namespace files::fileio {
namespace {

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

// The whole content of the open file, read from its start.
std::optional<std::string> ReadFromStart(HANDLE f) {
    LARGE_INTEGER zero{}, now{};
    if (Injected(seam::Call::ReadInPlace) || !SetFilePointerEx(f, zero, nullptr, FILE_BEGIN) || !GetFileSizeEx(f, &now))
        return std::nullopt;
    return ReadRest(f, static_cast<std::size_t>(now.QuadPart));
}

// Writes content over the open file from its start, cuts it there and
// flushes it; restore for the old content written back after a failure.
bool WriteOver(HANDLE f, const std::string& content, bool restore) {
    LARGE_INTEGER zero{};
    if (restore && Injected(seam::Call::RestoreInPlace)) return false;
    return SetFilePointerEx(f, zero, nullptr, FILE_BEGIN) && !(!restore && Injected(seam::Call::WriteInPlace)) &&
           WriteFully(f, content) && !(!restore && Injected(seam::Call::TruncateInPlace)) && SetEndOfFile(f) &&
           !(!restore && Injected(seam::Call::FlushInPlace)) && FlushFileBuffers(f);
}

// Where the copies of a write in place lie, and the lock that keeps another
// instance's recovery from them where they lie in the tool's own folder.
struct CopiesPlace {
    Path place{}, folder{};
    std::optional<InstanceLock> lock{};
    Copies copies;
    // A failure of the tool's own folder is told by that folder's name.
    WriteResult Failed(Path* keptIn) const {
        if (copies != Copies::Aside) return WriteResult::Failed;
        if (keptIn) *keptIn = folder;
        return WriteResult::CopiesFolderFailed;
    }
};

// Makes the place of the copies: beside the file, or in the tool's own folder.
// False where that folder cannot be made or locked.
bool MakePlace(const RealFile& file, CopiesPlace* at) {
    at->place = file.path;
    if (at->copies != Copies::Aside) return true;
    at->folder = CopiesFolder(file);
    if (at->folder.empty() || !CreateFolders(at->folder)) return false;
    at->place = at->folder / file.path.filename();
    at->lock.emplace(at->place);
    return at->lock->Held();
}

// Writes the new content's copy, then the old content's: a recovery copy is
// never there without the new one. Both or neither stay.
bool WriteBothCopies(const Path& place, const std::string& bytes, const std::string& old) {
    if (WriteCopy(place, NewCopy(place), bytes,
                  {seam::Call::CreateNewCopy, seam::Call::WriteNewCopy, seam::Call::FlushNewCopy}, std::nullopt,
                  seam::Call::RenameNewCopy) &&
        WriteCopy(place, RecoveryCopy(place), old,
                  {seam::Call::CreateRecovery, seam::Call::WriteRecovery, seam::Call::FlushRecovery},
                  seam::Call::CloseRecovery, seam::Call::RenameRecovery))
        return true;
    const DWORD error = GetLastError();
    RemoveCopies(place);
    SetLastError(error);
    return false;
}

} // namespace

WriteResult WriteInPlace(const RealFile& file, const std::wstring& target, const std::string& bytes, Copies copies,
                         const std::string* expected, Path* keptIn) {
    File f;
    if (!Injected(seam::Call::OpenInPlace))
        f.Reset(CreateFileW(base::win32::Checked(target), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr));
    LARGE_INTEGER size{};
    if (!f || !GetFileSizeEx(f.Get(), &size)) return WriteResult::Failed;
    const std::optional<std::string> old = ReadFromStart(f.Get());
    if (!old) return WriteResult::Failed;
    if (expected && *old != *expected) return WriteResult::Changed;
    if (*old == bytes) return WriteResult::Ok; // another program wrote the same content meanwhile
    CopiesPlace at{.copies = copies};
    if (!MakePlace(file, &at)) return at.Failed(keptIn);
    const Path& place = at.place;
    if (copies != Copies::None) {
        if (!WriteBothCopies(place, bytes, *old)) return at.Failed(keptIn);
        // The copies took a moment: a change written meanwhile is not overwritten.
        const auto again = ReadFromStart(f.Get());
        if (!again || *again != *old) {
            RemoveCopies(place);
            return again ? WriteResult::Changed : WriteResult::Failed;
        }
    }
    if (!WriteOver(f.Get(), bytes, false)) {
        const DWORD error = GetLastError();
        const bool restored = WriteOver(f.Get(), *old, true);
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

} // namespace files::fileio
