// Prints figures, each beside its reference measured in the same run:
//  - a load (24 reads) and a save (26 writes) with our INI layer against the
//    system's private-profile functions, on a realistic file and a 1 MB one;
//  - start-up of VYRedittool.exe until its window is shown, against a minimal
//    program that shows an empty window; the tool's size and peak working set.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_files.h"
#include "vcl/inifile.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using bench::Keys;

std::wstring Wide(const char* s) { return std::wstring(s, s + std::char_traits<char>::length(s)); }

void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

template <class F> double MedianMs(int runs, F&& f) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        f(i);
        t.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

void Row(const char* what, double ours, double reference, const char* refName) {
    std::printf("%-34s %9.3f ms   %-22s %9.3f ms   ratio %.2f\n", what, ours, refName, reference, ours / reference);
}

void IniFigures(const fs::path& dir, const char* name, const std::string& content, int runs) {
    fs::path ours = dir / "ours.ini", theirs = dir / "theirs.ini";
    WriteAll(ours, content);
    WriteAll(theirs, content);
    vcl::TIniFile ini(ours);
    std::string sink;
    double loadOurs = MedianMs(runs, [&](int) {
        for (const auto& k : Keys) sink = vcl::TIniFile(ours).ReadString(k.section, k.key, "Default");
    });
    wchar_t buffer[2048];
    double loadTheirs = MedianMs(runs, [&](int) {
        for (const auto& k : Keys)
            GetPrivateProfileStringW(Wide(k.section).c_str(), Wide(k.key).c_str(), L"Default", buffer, 2048,
                                     theirs.c_str());
    });
    double saveOurs = MedianMs(runs, [&](int run) {
        // A save as the player makes it: every key written, one of them changed.
        for (const auto& k : Keys)
            vcl::TIniFile(ours).WriteString(k.section, k.key, &k == &Keys[0] ? std::to_string(run % 3) : "1");
        vcl::TIniFile(ours).WriteString("Visual", "HIGH_EFFECT2", "1");
        vcl::TIniFile(dir / "system-ours.ini").WriteString("CLIENTVERSION", "MODE_WINDOW", "1");
    });
    double saveTheirs = MedianMs(runs, [&](int run) {
        for (const auto& k : Keys) {
            std::wstring v = &k == &Keys[0] ? std::to_wstring(run % 3) : L"1";
            WritePrivateProfileStringW(Wide(k.section).c_str(), Wide(k.key).c_str(), v.c_str(), theirs.c_str());
            WritePrivateProfileStringW(nullptr, nullptr, nullptr, theirs.c_str());
        }
        WritePrivateProfileStringW(L"Visual", L"HIGH_EFFECT2", L"1", theirs.c_str());
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, theirs.c_str());
        fs::path sys = dir / "system-theirs.ini";
        WritePrivateProfileStringW(L"CLIENTVERSION", L"MODE_WINDOW", L"1", sys.c_str());
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, sys.c_str());
    });
    std::string load = std::string("load, 24 reads, ") + name;
    std::string save = std::string("save, 26 writes, ") + name;
    Row(load.c_str(), loadOurs, loadTheirs, "private-profile");
    Row(save.c_str(), saveOurs, saveTheirs, "private-profile");
}

HWND FindShownWindow(DWORD pid) {
    struct Search {
        DWORD pid;
        HWND found;
    } s{pid, nullptr};
    EnumWindows(
        [](HWND hwnd, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            if (owner == s->pid && IsWindowVisible(hwnd) && GetWindow(hwnd, GW_OWNER) == nullptr) {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

struct StartFigure {
    double ms;
    SIZE_T peakWorkingSet;
};

// Starts exe in dir, waits until its window is visible, closes it.
StartFigure StartOnce(const fs::path& exe, const fs::path& dir) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring cmd = L"\"" + exe.wstring() + L"\"";
    auto start = Clock::now();
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi)) {
        std::printf("cannot start %ls\n", exe.c_str());
        std::exit(1);
    }
    HWND hwnd = nullptr;
    while (!(hwnd = FindShownWindow(pi.dwProcessId))) {
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0 ||
            Clock::now() - start > std::chrono::seconds(30)) {
            std::printf("%ls showed no window\n", exe.c_str());
            std::exit(1);
        }
        Sleep(1);
    }
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    Sleep(200); // let it settle before the working set is read
    GetProcessMemoryInfo(pi.hProcess, &pmc, sizeof pmc);
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return {ms, pmc.PeakWorkingSetSize};
}

fs::path Self() {
    wchar_t buffer[32768];
    DWORD n = GetModuleFileNameW(nullptr, buffer, 32768);
    return fs::path(std::wstring(buffer, n));
}

} // namespace

int wmain() {
    fs::path here = Self().parent_path();
    fs::path tool = here.parent_path() / "VYRedittool.exe";
    fs::path empty = here / "empty_window.exe";
    fs::path dir = fs::temp_directory_path() / ("vyr-bench-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(dir);

    std::printf("INI layer against the private-profile functions (median of runs):\n");
    IniFigures(dir, "realistic file", bench::Realistic(), 101);
    IniFigures(dir, "1 MB file", bench::Large(), 11);

    std::printf("\nStart-up until the window is shown (median of 11 starts):\n");
    fs::path game = dir / "game";
    fs::create_directories(game);
    WriteAll(game / "setting.ini", bench::Realistic());
    WriteAll(game / "system.ini", "[EDITTOOL]\r\nLANG=0\r\n");
    WriteAll(game / "VyrOnline.exe", "MZ");
    fs::copy_file(tool, game / "VYRedittool.exe", fs::copy_options::overwrite_existing);
    std::vector<double> toolMs, emptyMs;
    SIZE_T peak = 0;
    StartOnce(empty, game); // warm both up once
    StartOnce(game / "VYRedittool.exe", game);
    for (int i = 0; i < 11; ++i) {
        emptyMs.push_back(StartOnce(empty, game).ms);
        StartFigure f = StartOnce(game / "VYRedittool.exe", game);
        toolMs.push_back(f.ms);
        peak = std::max(peak, f.peakWorkingSet);
    }
    std::sort(toolMs.begin(), toolMs.end());
    std::sort(emptyMs.begin(), emptyMs.end());
    Row("start-up of VYRedittool.exe", toolMs[5], emptyMs[5], "empty window");
    std::printf("\nVYRedittool.exe: %llu bytes, peak working set %.1f MB\n",
                static_cast<unsigned long long>(fs::file_size(tool)), peak / (1024.0 * 1024.0));
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
