// What the save tests share: the folder a save works in, a file held open as
// the game holds it, the worker that saves in another process, and the files
// of ours a save may leave.
#pragma once
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "driver.h"
#include "save_states.h"
#include "files/win32/fileio_seam_win.h"

namespace wt {

// The names in a folder, sorted.
std::vector<std::wstring> Listing(const fs::path& dir);

// A file held open as a C runtime's fopen holds it: reads and writes shared,
// deletion not.
class Holder {
public:
    Holder(const fs::path& file, DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE)
        : h_(CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~Holder() { Release(); }
    Holder& operator=(Holder&& other) noexcept {
        Release();
        std::swap(h_, other.h_);
        return *this;
    }
    bool Holds() const { return h_ != INVALID_HANDLE_VALUE; }
    void Release() {
        if (Holds()) CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE h_;
};

// The save worker (save_worker.exe) beside this test program.
fs::path WorkerExe();

// A folder of its own with setting.ini in state "1".
class SaveFolder {
public:
    SaveFolder() : file(dir.Dir() / L"setting.ini") { WriteBytes(file, SavedState("1")); }
    TempDir dir;
    fs::path file;
};

// The calls joined by "+", by their names.
std::string Names(const std::set<files::fileio::seam::Call>& calls);

// What a save of every option at value makes of the file's content base.
std::string Saved(std::string base, const std::string& value);

// A number from the environment, for the runs that ./dev fuzz makes longer.
unsigned EnvNumber(const char* name, unsigned fallback);

// The files of ours that a save may leave in the tool's own folder for copies.
std::vector<std::wstring> CopiesLeft(const fs::path& file);

// Runs the save worker on file with the arguments given and waits for it;
// its exit code.
DWORD RunWorker(const fs::path& file, const std::wstring& args);

// Another program's replace: its new file written beside and renamed over
// the file, or into its place where it deleted it first.
void ReplaceByRename(const fs::path& file, const std::string& bytes);

// The files of ours of a kind (".vyr-old", ".vyr-new", ".vyr-kept") that lie
// beside the file or in the tool's own folder for its copies, of any instance.
std::vector<fs::path> OurFiles(const fs::path& file, const std::wstring& kind);

} // namespace wt
