/*
 * Builds the text a save should produce, changes the file from outside the save under test, and
 * looks at what is left on disk. Saved works purely in memory, while RunWorker and ReplaceByRename
 * touch the real file. The listings then let a test compare the remaining names with an expected
 * set.
 */
#include "save_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "windows_system.h"
#include "files/fileio.h"

namespace wt {

namespace {
// Every test of this program that saves in-process finds the system set.
[[maybe_unused]] const bool systemSet = (UseWindowsSystem(), true);
} // namespace

using files::fileio::seam::Call;

std::vector<std::wstring> Listing(const fs::path& dir) {
    std::vector<std::wstring> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().wstring());
    // Directory iteration has no fixed order, so tests could not compare the result with a literal
    // list without this.
    std::sort(names.begin(), names.end());
    return names;
}

fs::path WorkerExe() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(self).parent_path() / L"save_worker.exe";
}

std::string Names(const std::set<Call>& calls) {
    std::string s;
    for (Call c : calls) s += std::string(s.empty() ? "" : "+") + files::fileio::seam::CallName(c);
    return s;
}

std::string Saved(std::string base, const std::string& value) {
    // Each entry goes into the text the previous one produced, so the edits add up.
    for (const auto& e : SaveEntries(value)) base = *files::ini::Write(base, e.section, e.key, e.value);
    return base;
}

unsigned EnvNumber(const char* name, unsigned fallback) {
    char text[32];
    const DWORD n = GetEnvironmentVariableA(name, text, sizeof text);
    // An unset variable gives 0 and one too long gives the size needed, so both take the fallback.
    return n > 0 && n < sizeof text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : fallback;
}

std::vector<std::wstring> CopiesLeft(const fs::path& file) {
    const fs::path folder = files::fileio::CopiesFolder(file.wstring()).native();
    std::error_code ec;
    if (!fs::exists(folder, ec)) return {};
    return Listing(folder);
}

DWORD RunWorker(const fs::path& file, const std::wstring& args) {
    PROCESS_INFORMATION pi{};
    const std::wstring cmd = L"\"" + WorkerExe().wstring() + L"\" \"" + file.wstring() + L"\" none " + args;
    // 255 means not started; a worker still running after the wait gives STILL_ACTIVE (259), also
    // nonzero.
    if (StartProcess(WorkerExe(), cmd, {}, &pi) != 0) return 255;
    WaitForSingleObject(pi.hProcess, 20000);
    DWORD code = 254;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

void ReplaceByRename(const fs::path& file, const std::string& bytes) {
    const fs::path theirs = file.wstring() + L".theirs";
    WriteBytes(theirs, bytes);
    EXPECT_TRUE(MoveFileExW(theirs.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING)) << GetLastError();
}

std::vector<fs::path> OurFiles(const fs::path& file, const std::wstring& kind) {
    std::vector<fs::path> found;
    const fs::path folders[] = {file.parent_path(), fs::path(files::fileio::CopiesFolder(file.wstring()).native())};
    for (const fs::path& dir : folders) {
        std::error_code ec;
        if (!fs::exists(dir, ec)) continue;
        // The match is by prefix: for setting.ini and .vyr-old, setting.ini.vyr-old-12 counts too.
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().wstring().rfind(file.filename().wstring() + kind, 0) == 0)
                found.push_back(e.path());
    }
    return found;
}

} // namespace wt
