#include "vcl/win32/folder_watch_win.h"

#include <windows.h>

#include <algorithm>
#include <memory>

#include "vcl/win32/loop_waits_win.h"
#include "base/win32/extended_path_win.h"
#include "base/win32/handles_win.h"
#include "base/win32/strict_calls_win.h"
#include "base/win32/text_win.h"

namespace vcl::win32 {
namespace {

using base::win32::UniqueFile;
using base::win32::UniqueKernelHandle;

// How often a folder that is there and cannot be watched is tried again.
constexpr LONG kRetryMs = 1000;
// Names of folders too: a folder on the way to a watched file that does not
// exist yet is made in its nearest folder that does.
constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE |
                           FILE_NOTIFY_CHANGE_LAST_WRITE;

// A folder asked for, the names in it that are watched, and its watch: the
// folder opened for listing, with one read of its changes pending that
// signals event. Never moved, as the pending read writes into it.
struct Folder {
    base::Path path;
    std::vector<std::wstring> names;
    UniqueFile dir;
    UniqueKernelHandle event;
    OVERLAPPED overlapped{};
    bool reading = false;
    alignas(DWORD) unsigned char changes[8192];

    Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    // The read lets go of the buffer before it goes.
    ~Folder() {
        DWORD n = 0;
        if (reading && CancelIoEx(dir.Get(), &overlapped)) GetOverlappedResult(dir.Get(), &overlapped, &n, TRUE);
    }
};

struct Watches {
    std::vector<std::unique_ptr<Folder>> folders;
    std::shared_ptr<std::function<void(WatchNews)>> onNews;
    bool lost = false;        // a folder that is there is not watched
    UniqueKernelHandle retry; // the timer that tries it again, while it is not
};

Watches& TheWatches() {
    static Watches watches;
    return watches;
}

bool IsFolder(const base::Path& folder) {
    const DWORD attr = GetFileAttributesW(base::win32::Checked(base::win32::ExtendedPath(folder.native())));
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

// Asks for the folder's next changes.
bool Arm(Folder& f, bool again) {
    if (base::win32::WatchArmFails() || (again && base::win32::WatchRearmFails())) return false;
    ResetEvent(f.event.Get());
    f.reading = ReadDirectoryChangesW(f.dir.Get(), f.changes, sizeof f.changes, FALSE, kChanges, nullptr, &f.overlapped,
                                      nullptr);
    return f.reading;
}

// Ends the folder's watch: nothing pending, nothing waited for.
void Stop(Folder& f) {
    if (f.event) MainLoopWaits().Remove(f.event.Get());
    DWORD n = 0;
    if (f.reading && CancelIoEx(f.dir.Get(), &f.overlapped)) GetOverlappedResult(f.dir.Get(), &f.overlapped, &n, TRUE);
    f.reading = false;
    f.dir.Reset();
    f.event.Reset();
}

void OnChanges(Folder& f);

// Opens the folder and asks for its changes; false where it cannot be watched.
bool Start(Folder& f) {
    f.dir.Reset(CreateFileW(base::win32::Checked(base::win32::ExtendedPath(f.path.native())), FILE_LIST_DIRECTORY,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
    f.event.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    f.overlapped = {};
    f.overlapped.hEvent = f.event.Get();
    if (!f.dir || !f.event || !Arm(f, false)) {
        Stop(f);
        return false;
    }
    Folder* folder = &f;
    MainLoopWaits().Add(f.event.Get(), [folder] { OnChanges(*folder); });
    return true;
}

void Retry();

// Keeps the timer that tries again while a folder that is there is not
// watched; whether one is.
bool KeepTrying() {
    Watches& w = TheWatches();
    w.lost = std::any_of(w.folders.begin(), w.folders.end(),
                         [](const std::unique_ptr<Folder>& f) { return !f->reading && IsFolder(f->path); });
    if (w.lost && !w.retry) {
        w.retry.Reset(CreateWaitableTimerW(nullptr, FALSE, nullptr));
        LARGE_INTEGER due;
        due.QuadPart = -10000LL * kRetryMs;
        if (w.retry && SetWaitableTimer(w.retry.Get(), &due, kRetryMs, nullptr, nullptr, FALSE))
            MainLoopWaits().Add(w.retry.Get(), Retry);
        else w.retry.Reset();
    } else if (!w.lost && w.retry) {
        MainLoopWaits().Remove(w.retry.Get());
        w.retry.Reset();
    }
    return w.lost;
}

// Tells what changed since was (lost or not), after news of a change.
void Tell(bool changed, bool was) {
    // A copy: what runs may watch other files.
    const auto onNews = TheWatches().onNews;
    if (!onNews || !*onNews) return;
    if (changed) (*onNews)(WatchNews::Changed);
    if (TheWatches().lost != was) (*onNews)(TheWatches().lost ? WatchNews::Lost : WatchNews::Back);
}

void Retry() {
    const bool was = TheWatches().lost;
    for (const auto& f : TheWatches().folders)
        if (!f->reading && IsFolder(f->path)) Start(*f);
    KeepTrying();
    Tell(false, was);
}

// Whether the changes the system listed name a watched file; a list that
// overflowed (empty) may have lost one.
bool NamesWatched(const Folder& f, DWORD bytes) {
    for (DWORD at = 0; bytes && at + sizeof(FILE_NOTIFY_INFORMATION) <= bytes;) {
        const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(f.changes + at);
        const int length = static_cast<int>(info->FileNameLength / sizeof(wchar_t));
        // A short name (with a tilde) may stand for a watched one.
        if (std::find(info->FileName, info->FileName + length, L'~') != info->FileName + length) return true;
        for (const std::wstring& name : f.names)
            if (CompareStringOrdinal(info->FileName, length, name.c_str(), static_cast<int>(name.size()), TRUE) ==
                CSTR_EQUAL)
                return true;
        if (!info->NextEntryOffset) return false;
        at += info->NextEntryOffset;
    }
    return true;
}

void OnChanges(Folder& f) {
    DWORD bytes = 0;
    bool read = GetOverlappedResult(f.dir.Get(), &f.overlapped, &bytes, FALSE);
    const DWORD error = read ? 0 : GetLastError();
    if (error == ERROR_IO_INCOMPLETE) return;
    f.reading = false;
    // Too many changes to list: the watch holds, and one may be watched.
    if (error == ERROR_NOTIFY_ENUM_DIR) {
        read = true;
        bytes = 0;
    }
    bool changed = !read || NamesWatched(f, bytes);
    // Armed again first, so that a change made meanwhile is not missed. A
    // watch that cannot be armed again (a share dropped) is replaced by a new
    // one at once; a change between the two counts as made.
    const bool was = TheWatches().lost;
    if (!read || !Arm(f, true)) {
        Stop(f);
        changed = true;
        if (IsFolder(f.path)) Start(f);
        KeepTrying();
    }
    Tell(changed, was);
}

} // namespace

bool WatchFiles(const std::vector<base::Path>& files, std::function<void(WatchNews)> onNews) {
    Watches& w = TheWatches();
    w.onNews = std::make_shared<std::function<void(WatchNews)>>(std::move(onNews));
    const auto same = [](const base::Path& folder) {
        return [&folder](const std::unique_ptr<Folder>& f) {
            return f && base::win32::SameFileName(f->path.c_str(), folder.c_str());
        };
    };
    // The names asked for, by folder. A folder watched before and still asked
    // for keeps its watch, and with it a change that came and is not yet run.
    std::vector<std::unique_ptr<Folder>> asked;
    for (const base::Path& file : files) {
        const base::Path folder = file.parent_path();
        auto at = std::find_if(asked.begin(), asked.end(), same(folder));
        if (at == asked.end()) {
            const auto old = std::find_if(w.folders.begin(), w.folders.end(), same(folder));
            asked.push_back(old != w.folders.end() ? std::move(*old) : std::make_unique<Folder>());
            asked.back()->path = folder;
            asked.back()->names.clear();
            at = asked.end() - 1;
        }
        (*at)->names.push_back(file.filename().native());
    }
    for (const auto& old : w.folders)
        if (old) Stop(*old);
    w.folders = std::move(asked);
    for (const auto& f : w.folders)
        if (!f->reading) Start(*f);
    return !KeepTrying();
}

} // namespace vcl::win32
