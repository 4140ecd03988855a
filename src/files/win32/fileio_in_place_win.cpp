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

} // namespace

WriteResult WriteInPlace(const RealFile& file, const std::wstring& target, const std::string& bytes, Copies copies,
                         const std::string* expected, Path* keptIn) {
    const Path& path = file.path;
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
    const Path folder = copies == Copies::Aside ? CopiesFolder(file) : Path();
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

} // namespace files::fileio
