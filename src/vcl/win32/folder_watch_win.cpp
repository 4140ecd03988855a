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
// Each folder has two watches. One sees names made, renamed or removed (a
// file renamed over setting.ini, a folder on the way to a watched file made):
// the changes of other names in it are rare. The other sees files written,
// and wakes for every line a game adds to its log beside setting.ini; while
// such changes name no file watched, it is armed again at most this often,
// the system keeping its changes meanwhile.
constexpr DWORD kNames = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME;
constexpr DWORD kContents = FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;
constexpr ULONGLONG kBusyMs = 200;

// One watch of a folder: the folder opened for listing, with one read of
// its changes pending that signals event. Never moved, as the pending read
// writes into it.
struct Watch {
    explicit Watch(DWORD changes) : changes(changes) {}
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    // The read lets go of the list before it goes.
    ~Watch() {
        DWORD n = 0;
        if (reading && CancelIoEx(dir.Get(), &overlapped)) GetOverlappedResult(dir.Get(), &overlapped, &n, TRUE);
    }
    const DWORD changes;
    UniqueFile dir;
    UniqueKernelHandle event;
    OVERLAPPED overlapped{};
    bool reading = false;
    ULONGLONG armed = 0;     // when it was last armed
    UniqueKernelHandle hold; // while set, a timer that arms it again
    alignas(DWORD) unsigned char list[4096];
};

// A folder asked for, the names in it that are watched, and its watches.
struct Folder {
    base::Path path;
    std::vector<std::wstring> names;
    Watch byName{kNames}, byContent{kContents};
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

// Asks for the watch's next changes.
bool Arm(Watch& w, bool again) {
    if (base::win32::WatchArmFails() || (again && base::win32::WatchRearmFails())) return false;
    ResetEvent(w.event.Get());
    w.armed = GetTickCount64();
    w.reading =
        ReadDirectoryChangesW(w.dir.Get(), w.list, sizeof w.list, FALSE, w.changes, nullptr, &w.overlapped, nullptr);
    return w.reading;
}

// Ends the watch: nothing pending, nothing waited for.
void Stop(Watch& w) {
    for (HANDLE h : {w.event.Get(), w.hold.Get()})
        if (h) MainLoopWaits().Remove(h);
    DWORD n = 0;
    if (w.reading && CancelIoEx(w.dir.Get(), &w.overlapped)) GetOverlappedResult(w.dir.Get(), &w.overlapped, &n, TRUE);
    w.reading = false;
    w.dir.Reset();
    w.event.Reset();
    w.hold.Reset();
}

void Stop(Folder& f) {
    Stop(f.byName);
    Stop(f.byContent);
}

// A watch that holds: reading, or held back for a moment.
bool Holds(const Watch& w) { return w.reading || w.hold; }

void OnChanges(Folder& f, Watch& w);

// Opens the folder for one watch and asks for its changes; false where it
// cannot be watched.
bool Start(Folder& f, Watch& w) {
    w.dir.Reset(CreateFileW(base::win32::Checked(base::win32::ExtendedPath(f.path.native())), FILE_LIST_DIRECTORY,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
    w.event.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    w.overlapped = {};
    w.overlapped.hEvent = w.event.Get();
    if (!w.dir || !w.event || !Arm(w, false)) {
        Stop(w);
        return false;
    }
    Folder* folder = &f;
    Watch* watch = &w;
    MainLoopWaits().Add(w.event.Get(), [folder, watch] { OnChanges(*folder, *watch); });
    return true;
}

// Both watches of the folder, where one is not there; false where one
// cannot be made.
bool Start(Folder& f) {
    bool started = true;
    for (Watch* w : {&f.byName, &f.byContent})
        if (!Holds(*w)) started = Start(f, *w) && started;
    return started;
}

void Retry();

// Keeps the timer that tries again while a folder that is there is not
// watched; whether one is.
bool KeepTrying() {
    Watches& w = TheWatches();
    w.lost = std::any_of(w.folders.begin(), w.folders.end(), [](const std::unique_ptr<Folder>& f) {
        return !(Holds(f->byName) && Holds(f->byContent)) && IsFolder(f->path);
    });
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
        if (IsFolder(f->path)) Start(*f);
    KeepTrying();
    Tell(false, was);
}

// Whether the changes the system listed name a watched file; a list that
// overflowed (empty) may have lost one.
bool NamesWatched(const Folder& f, const Watch& w, DWORD bytes) {
    for (DWORD at = 0; bytes && at + sizeof(FILE_NOTIFY_INFORMATION) <= bytes;) {
        const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(w.list + at);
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

// A watch that cannot be armed again (a share dropped) replaced by a new
// one, or, where that fails too, tried again on a timer.
void Replace(Folder& f, Watch& w) {
    Stop(w);
    if (IsFolder(f.path)) Start(f, w);
    KeepTrying();
}

// Arms the watch again once a moment has passed since it was last armed;
// false where that cannot be asked, and it is armed at once.
bool HoldBack(Folder& f, Watch& w) {
    const ULONGLONG now = GetTickCount64();
    if (now - w.armed >= kBusyMs) return false;
    if (!w.hold) w.hold.Reset(CreateWaitableTimerW(nullptr, FALSE, nullptr));
    LARGE_INTEGER due;
    due.QuadPart = -10000LL * static_cast<LONGLONG>(w.armed + kBusyMs - now);
    if (!w.hold || !SetWaitableTimer(w.hold.Get(), &due, 0, nullptr, nullptr, FALSE)) {
        w.hold.Reset();
        return false;
    }
    MainLoopWaits().Remove(w.event.Get());
    Folder* folder = &f;
    Watch* watch = &w;
    MainLoopWaits().Add(w.hold.Get(), [folder, watch] {
        MainLoopWaits().Remove(watch->hold.Get());
        watch->hold.Reset();
        MainLoopWaits().Add(watch->event.Get(), [folder, watch] { OnChanges(*folder, *watch); });
        const bool was = TheWatches().lost;
        if (!Arm(*watch, true)) {
            Replace(*folder, *watch);
            Tell(true, was);
        }
    });
    return true;
}

void OnChanges(Folder& f, Watch& w) {
    DWORD bytes = 0;
    bool read = GetOverlappedResult(w.dir.Get(), &w.overlapped, &bytes, FALSE);
    const DWORD error = read ? 0 : GetLastError();
    if (error == ERROR_IO_INCOMPLETE) return;
    w.reading = false;
    // Too many changes to list: the watch holds, and one may be watched.
    if (error == ERROR_NOTIFY_ENUM_DIR) {
        read = true;
        bytes = 0;
    }
    bool changed = !read || NamesWatched(f, w, bytes);
    if (read && !changed && &w == &f.byContent && HoldBack(f, w)) return;
    // Armed again first, so that a change made meanwhile is not missed; a
    // change between a watch and its replacement counts as made.
    const bool was = TheWatches().lost;
    if (!read || !Arm(w, true)) {
        Replace(f, w);
        changed = true;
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
    for (const auto& f : w.folders) Start(*f);
    return !KeepTrying();
}

} // namespace vcl::win32
