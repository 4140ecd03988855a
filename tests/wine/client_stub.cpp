// Stand-in for a game client: appends one line to client-started.txt in its
// own folder, telling its file name, working directory and arguments, then
// exits with 0. Written in UTF-8: "exe=<name>\tcwd=<dir>\targs=<args>".
// Started with the argument "--run", it runs on as a game does until
// client-stop.txt appears in its folder, and then, as a game ending, puts
// client-writes.ini (where there is one) in the place of setting.ini.
#include <windows.h>

#include <string>

namespace {

std::wstring ModulePath() {
    std::wstring path(32768, L'\0');
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(n);
    return path;
}

std::wstring CurrentDir() {
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    std::wstring dir(n, L'\0');
    n = GetCurrentDirectoryW(n, dir.data());
    dir.resize(n);
    return dir;
}

// The command line after the program name, as Windows passes it.
std::wstring Arguments() {
    const wchar_t* p = GetCommandLineW();
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"') ++p;
        if (*p) ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t') ++p;
    }
    while (*p == L' ' || *p == L'\t') ++p;
    return p;
}

std::string Utf8(const std::wstring& s) {
    if (s.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    std::wstring self = ModulePath();
    size_t slash = self.find_last_of(L"\\/");
    std::wstring folder = self.substr(0, slash + 1);
    std::wstring name = self.substr(slash + 1);

    std::string line = "exe=" + Utf8(name) + "\tcwd=" + Utf8(CurrentDir()) + "\targs=" + Utf8(Arguments()) + "\r\n";
    HANDLE file = CreateFileW((folder + L"client-started.txt").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    BOOL ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
    if (Arguments() == L"--run") {
        while (GetFileAttributesW((folder + L"client-stop.txt").c_str()) == INVALID_FILE_ATTRIBUTES) Sleep(20);
        // Wine replaces no file that a process holds open, and the tool reads
        // setting.ini at each change in the folder: the rename is tried until
        // it lands, as a game's own write would be on Windows at once.
        const std::wstring writes = folder + L"client-writes.ini";
        bool moved = GetFileAttributesW(writes.c_str()) == INVALID_FILE_ATTRIBUTES; // nothing to write
        for (int tries = 0; tries < 500 && !moved; ++tries) {
            moved = MoveFileExW(writes.c_str(), (folder + L"setting.ini").c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
            if (!moved) Sleep(10);
        }
        if (!moved) return 1;
    }
    return ok && written == line.size() ? 0 : 1;
}
