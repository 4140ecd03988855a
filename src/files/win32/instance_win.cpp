// What sets one instance's files apart from another's: its tag, its lock,
// the names of the files found beside a file, and a rename that never
// replaces.
#include <windows.h>

#include <string>
#include <vector>

#include "files/fileio.h"
#include "files/win32/fileio_win.h"

namespace files::fileio {

void Pause(int ms) { Sleep(static_cast<DWORD>(ms)); }

unsigned long ProcessId() { return GetCurrentProcessId(); }

bool Rename(const Path& from, const Path& to) {
    return MoveFileExW(base::win32::Checked(Win32Path(from)), base::win32::Checked(Win32Path(to)),
                       MOVEFILE_WRITE_THROUGH) != 0;
}

std::vector<std::string> NamesStartingWith(const Path& folder, const std::string& prefix) {
    std::vector<std::string> names;
    const std::wstring start = PathFromUtf8(prefix).native();
    const std::wstring pattern = Win32Path((folder.empty() ? Path(L".") : folder).native() + L"\\" + start + L"*");
    WIN32_FIND_DATAW found;
    HANDLE search =
        FindFirstFileExW(base::win32::Checked(pattern), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        // The search also matches short names: the long one must begin so.
        const std::wstring name = found.cFileName;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name.size() >= start.size() &&
            CompareStringOrdinal(name.c_str(), static_cast<int>(start.size()), start.c_str(),
                                 static_cast<int>(start.size()), TRUE) == CSTR_EQUAL)
            names.push_back(PathToUtf8(Path(name)));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

InstanceLock::InstanceLock(const Path& place) {
    // Others may read it, never delete it while it is open; the system
    // deletes it when this instance closes it, or ends.
    HANDLE h = CreateFileW(base::win32::Checked(Win32Path(LockName(place, InstanceTag()))), GENERIC_WRITE | DELETE,
                           FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE,
                           nullptr);
    if (h != INVALID_HANDLE_VALUE) handle_ = reinterpret_cast<std::intptr_t>(h);
}

InstanceLock::~InstanceLock() {
    if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool LockHeld(const Path& lock) {
    const std::wstring name = Win32Path(lock);
    if (GetFileAttributesW(base::win32::Checked(name)) == INVALID_FILE_ATTRIBUTES) return false;
    // A lock that can be deleted is held by no one: its instance ended
    // without closing it (a power loss). One that cannot (also a link
    // planted under its name, which is left alone) counts as held.
    return !Delete(name);
}

} // namespace files::fileio
