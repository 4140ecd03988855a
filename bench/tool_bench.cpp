// Prints figures, each beside its reference measured in the same run:
//  - a load (24 reads) and a save (26 writes) with our INI layer against the
//    system's private-profile functions, on a realistic file and a 1 MB one;
//  - start-up of VYRedittool.exe until its window is shown and its peak
//    working set, against a plain program that builds the same window and
//    against one that shows an empty window; the tool's size;
//  - the open tool: the CPU time it takes while left alone, and the time from
//    an outside write of setting.ini until its window shows the new value.
// A failure says what failed on a "tool_bench:" line and ends it with exit code 1,
// and so does a program above its size aim;
// a run that printed every figure ends with "tool_bench: every figure printed".
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_files.h"
#include "files/fileio.h"
#include "files/inifile.h"
#include "files/kept_states.h"
#include "Unit1.h"
#include "system/win32/windows_system_win.h"
#include "vcl/win32/platform_win.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using bench::Keys;

// Set by Fail: the bench ends with exit code 1 once it has printed the rest.
bool g_failed = false;

// Says what failed, on stderr, and lets the bench go on where it can.
void Fail(const char* format, ...) {
    std::fprintf(stderr, "tool_bench: ");
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fprintf(stderr, "\n");
    g_failed = true;
}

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
    std::printf("%-40s %9.3f ms   %-16s %9.3f ms   ratio %.2f\n", what, ours, refName, reference, ours / reference);
}

// A save's entries: every key, with the first (or every) value changed.
std::vector<files::IniEntry> SaveEntries(int run, bool all) {
    std::vector<files::IniEntry> entries;
    const std::string changed = std::to_string(run % 3);
    for (const auto& k : Keys) entries.push_back({k.section, k.key, all || &k == &Keys[0] ? changed : "1"});
    entries.push_back({"Visual", "HIGH_EFFECT2", all ? changed : "1"});
    return entries;
}

void IniFigures(const fs::path& dir, const char* name, const std::string& content, int runs) {
    fs::path ours = dir / "ours.ini", theirs = dir / "theirs.ini";
    WriteAll(ours, content);
    WriteAll(theirs, content);
    std::vector<files::IniKey> keys;
    for (const auto& k : Keys) keys.push_back({k.section, k.key});
    std::vector<std::optional<std::string>> sink;
    double loadOurs = MedianMs(runs, [&](int) { sink = files::TIniFile(ours).ReadValues(keys); });
    wchar_t buffer[2048];
    double loadTheirs = MedianMs(runs, [&](int) {
        for (const auto& k : Keys)
            GetPrivateProfileStringW(Wide(k.section).c_str(), Wide(k.key).c_str(), L"Default", buffer, 2048,
                                     theirs.c_str());
    });
    // A save as the player makes it: every key written, one of them (or all
    // of them) changed; one edit of each file.
    const auto saveOurs = [&](bool all) {
        return MedianMs(runs, [&](int run) {
            files::TIniFile(ours).WriteStrings(SaveEntries(run, all));
            files::TIniFile(dir / "system-ours.ini").WriteStrings({{"CLIENTVERSION", "MODE_WINDOW", "1"}});
        });
    };
    const auto saveTheirs = [&](bool all) {
        return MedianMs(runs, [&](int run) {
            for (const auto& e : SaveEntries(run, all)) {
                WritePrivateProfileStringW(Wide(e.section.c_str()).c_str(), Wide(e.key.c_str()).c_str(),
                                           Wide(e.value.c_str()).c_str(), theirs.c_str());
                WritePrivateProfileStringW(nullptr, nullptr, nullptr, theirs.c_str());
            }
            fs::path sys = dir / "system-theirs.ini";
            WritePrivateProfileStringW(L"CLIENTVERSION", L"MODE_WINDOW", L"1", sys.c_str());
            WritePrivateProfileStringW(nullptr, nullptr, nullptr, sys.c_str());
        });
    };
    Row((std::string("load, 24 reads, ") + name).c_str(), loadOurs, loadTheirs, "private-profile");
    const double oneOurs = saveOurs(false), oneTheirs = saveTheirs(false);
    Row((std::string("save, one value changed, ") + name).c_str(), oneOurs, oneTheirs, "private-profile");
    const double allOurs = saveOurs(true), allTheirs = saveTheirs(true);
    Row((std::string("save, all 26 changed, ") + name).c_str(), allOurs, allTheirs, "private-profile");
}

// A save while another program holds the file open as a C runtime does
// (reads and writes shared): written in place with its recovery copy.
void HeldSaveFigure(const fs::path& dir, int runs) {
    const fs::path held = dir / "held.ini";
    WriteAll(held, bench::Realistic());
    HANDLE h = CreateFileW(held.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    const double ms = MedianMs(runs, [&](int run) { files::TIniFile(held).WriteStrings(SaveEntries(run, false)); });
    CloseHandle(h);
    std::printf("%-40s %9.3f ms   (aim: under 500 ms)\n", "save of a held file, realistic", ms);
}

// The earlier settings: what keeping a state adds to a save of the realistic
// file (the same save with and without it, alternating), opening the menu
// with 11 states of a 1 MB file kept (each state's header read, checked and
// compared with the newest; then as the tool opens it, each line's hint worked
// out against the window), and choosing one (read and checked in full).
fs::path g_statesFolder;
std::vector<files::IniKey> g_keys;

struct KeepForBench final : files::WriteObserver {
    void Written(const base::Path&, const base::Path& realPath, const std::string* before,
                 const std::string& after) override {
        files::states::Keep(g_statesFolder, files::fileio::PathToUtf8(realPath), before, after, 1765899720, g_keys);
    }
} g_keepForBench;

void MenuFigure(const fs::path& dir, int runs);

void StatesFigures(const fs::path& dir, int runs) {
    std::vector<files::IniKey>& keys = g_keys;
    for (const auto& k : Keys) keys.push_back({k.section, k.key});
    const fs::path file = dir / "kept.ini";
    WriteAll(file, bench::Realistic());
    g_statesFolder = dir / "states-realistic";
    // A save is short and the machine's load changes from moment to moment:
    // many alternating saves give a steady ratio.
    std::vector<double> plain, kept;
    for (int run = 0; run < 5 * runs; ++run) {
        const bool keep = run % 2;
        (keep ? kept : plain).push_back(MedianMs(1, [&](int) {
            files::TIniFile(file).WriteStrings(SaveEntries(run, false), keep ? &g_keepForBench : nullptr);
        }));
    }
    std::sort(plain.begin(), plain.end());
    std::sort(kept.begin(), kept.end());
    const double plainMs = plain[plain.size() / 2], keptMs = kept[kept.size() / 2];
    std::printf("\nEarlier settings (median of runs):\n");
    std::printf("%-40s %9.3f ms   %-16s %9.3f ms   ratio %.2f (aim <= 1.20: %s)\n", "save keeping its state, realistic",
                keptMs, "save alone", plainMs, keptMs / plainMs, keptMs / plainMs <= 1.20 ? "met" : "not met");

    // Eleven states of a 1 MB file: the first and ten saved ones.
    const fs::path states = dir / "states-large";
    const std::string real = "C:\\Games\\VYR\\setting.ini";
    std::string before = bench::Large();
    for (int i = 0; i <= 10; ++i) {
        std::string after = *files::ini::Write(before, "Visual", "GAMMA", std::to_string(i % 5) + std::to_string(i));
        files::states::Keep(states, real, &before, after, 1765899720 + i, keys);
        before = after;
    }
    // The menu reads the states' headers and counts by the values they carry,
    // as the tool does; a state chosen is then read and checked in full.
    std::size_t listed = 0, differ = 0;
    files::states::Listed last;
    const double openMs = MedianMs(runs, [&](int) {
        last = files::states::List(states, real, g_keys);
        listed = last.states.size();
        differ = 0;
        const auto newest = files::states::ValuesFor(last.states[0].state, g_keys);
        for (const auto& e : last.states) differ += files::states::ValuesFor(e.state, g_keys) != newest;
    });
    std::printf("%-40s %9.3f ms   (%zu states, %zu other than the newest; aim <= 50 ms: %s)\n",
                "earlier settings menu, 1 MB file", openMs, listed, differ, openMs <= 50 ? "met" : "not met");
    bool whole = !last.states.empty();
    const double takeMs =
        MedianMs(runs, [&](int) { whole = whole && files::states::Load(last.states.back(), g_keys); });
    std::printf("%-40s %9.3f ms   (read and checked in full: %s)\n", "choosing an earlier state, 1 MB file", takeMs,
                whole ? "whole" : "NOT whole");
    MenuFigure(dir, runs);
}

// The menu as the tool opens it, on the tool's own code: eleven states of a
// 1 MB file listed from their headers, and each line's count and hint worked
// out against the window, which shows the newest state but for one option.
void MenuFigure(const fs::path& dir, int runs) {
    vcl::win32::Win32Platform platform;
    vcl::SetPlatform(&platform);
    sys::win32::WindowsSystem system;
    sys::SetSystem(&system);
    const fs::path game = dir / "menu-game";
    fs::create_directories(game);
    GameDir = (game / "").native();
    const base::Path real = files::fileio::RealPath((game / "setting.ini").native());
    const fs::path states = files::states::FolderFor(system.GetKnownFolders().LocalAppData, real).native();
    std::string before = bench::Large(), after;
    for (int i = 0; i <= 10; ++i) {
        after = *files::ini::Write(before, "Visual", "GAMMA", std::to_string(i % 5));
        after = *files::ini::Write(after, "Visual", i % 2 ? "SHADOW" : "TEXTURELOD", std::to_string(i % 3));
        files::states::Keep(states, files::fileio::PathToUtf8(real), &before, after, 1765899720 + i, g_keys);
        before = after;
    }
    WriteAll(game / "setting.ini", after);
    Lang = 0;
    FillTexts();
    {
        TForm1 form;
        form.ApplyLanguage();
        form.TakeOptions(files::ini::ReadMany(*files::ini::Write(after, "ETC", "GUIDE", "0"), g_keys), true);
        std::size_t lines = 0, hinted = 0;
        const double ms = MedianMs(runs, [&](int) {
            form.Frue->Popup();
            lines = form.Frue->Choices.size();
            hinted = 0;
            for (const auto& c : form.Frue->Choices) hinted += !c.Hint.empty();
        });
        std::printf("%-40s %9.3f ms   (%zu lines, %zu with their hint; aim <= 50 ms: %s)\n",
                    "earlier settings menu with hints, 1 MB", ms, lines, hinted, ms <= 50 ? "met" : "not met");
        if (hinted != lines || lines != 11) Fail("the menu made %zu lines, %zu with a hint", lines, hinted);
    }
    vcl::SetPlatform(nullptr);
    std::error_code ec;
    fs::remove_all(states, ec);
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
    double peakMb;
};

// Starts exe in dir, waits until its window is visible, reads its peak working
// set once it has settled, and closes it.
StartFigure StartOnce(const fs::path& exe, const fs::path& dir) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring cmd = L"\"" + exe.wstring() + L"\"";
    auto start = Clock::now();
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi)) {
        Fail("cannot start %ls (error %lu)", exe.c_str(), GetLastError());
        std::exit(1);
    }
    HWND hwnd = nullptr;
    while (!(hwnd = FindShownWindow(pi.dwProcessId))) {
        DWORD code = 0;
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0 && GetExitCodeProcess(pi.hProcess, &code)) {
            Fail("%ls ended with exit code %lu before it showed a window", exe.c_str(), code);
            std::exit(1);
        }
        if (Clock::now() - start > std::chrono::seconds(30)) {
            Fail("%ls showed no window within 30 s", exe.c_str());
            TerminateProcess(pi.hProcess, 1);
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
    return {ms, pmc.PeakWorkingSetSize / (1024.0 * 1024.0)};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Program {
    const char* name;
    fs::path exe;
    std::vector<double> ms, mb;
};

// The tool against the same window built plainly (the floor any faithful tool
// stands on) and against an empty window, started in turn so that a busy
// moment of the machine falls on all of them alike.
void StartFigures(const fs::path& game, const fs::path& tool, const fs::path& here, int starts) {
    std::vector<Program> programs{{"VYRedittool.exe", game / "VYRedittool.exe", {}, {}},
                                  {"same window, plain Win32", here / "controls_window.exe", {}, {}},
                                  {"empty window", here / "empty_window.exe", {}, {}}};
    for (Program& p : programs) StartOnce(p.exe, game); // warm up once
    for (int i = 0; i < starts; ++i) {
        for (Program& p : programs) {
            StartFigure f = StartOnce(p.exe, game);
            p.ms.push_back(f.ms);
            p.mb.push_back(f.peakMb);
        }
    }
    std::printf("\nStart-up until the window is shown and peak working set, medians of %d alternating starts:\n",
                starts);
    for (const Program& p : programs) std::printf("%-34s %9.1f ms   %7.1f MB\n", p.name, Median(p.ms), Median(p.mb));
    auto ratio = [&](int a, int b, const char* what, double aimMs, double aimMb) {
        double ms = Median(programs[a].ms) / Median(programs[b].ms);
        double mb = Median(programs[a].mb) / Median(programs[b].mb);
        std::printf("tool / %-27s start-up ratio %.2f", what, ms);
        if (aimMs > 0) std::printf(" (aim <= %.2f: %s)", aimMs, ms <= aimMs ? "met" : "not met");
        std::printf(", working set ratio %.2f", mb);
        if (aimMb > 0) std::printf(" (aim <= %.2f: %s)", aimMb, mb <= aimMb ? "met" : "not met");
        std::printf("\n");
    };
    ratio(0, 1, "same window, plain Win32:", 1.00, 1.05);
    ratio(0, 2, "empty window:", 0, 0);
    constexpr std::uintmax_t kSizeAim = 400 * 1024;
    const std::uintmax_t size = fs::file_size(tool);
    std::printf("\nVYRedittool.exe: %llu bytes (aim < 400 KB = 409,600 bytes: %s)\n",
                static_cast<unsigned long long>(size), size < kSizeAim ? "met" : "not met");
    // The one aim the bench holds: the program's size does not vary from run to run.
    if (size >= kSizeAim)
        Fail("VYRedittool.exe is %llu bytes, not under its aim of 400 KB", static_cast<unsigned long long>(size));
}

// A control's text, asked of the control (another process cannot read an
// edit field's text otherwise).
std::wstring TextOf(HWND control) {
    wchar_t buffer[64] = {};
    DWORD_PTR n = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 1000, &n))
        return {};
    return buffer;
}

// The control of the window that shows text, or nullptr.
HWND Showing(HWND main, const std::wstring& text) {
    struct Search {
        const std::wstring* text;
        HWND found;
    } s{&text, nullptr};
    EnumChildWindows(
        main,
        [](HWND hwnd, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            if (TextOf(hwnd) != *s->text) return TRUE;
            s->found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

double CpuMs(HANDLE process) {
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(process, &created, &ended, &kernel, &user)) return 0;
    auto ticks = [](FILETIME t) { return (ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return (ticks(kernel) + ticks(user)) / 10000.0;
}

// The bench's setting.ini with the resolution's width set to width.
std::string WithWidth(const std::string& width) {
    std::string content = bench::Realistic();
    content.replace(content.find("RESOLUTIONWIDTH=1\r\n"), 19, "RESOLUTIONWIDTH=" + width + "\r\n");
    return content;
}

// Writes setting.ini with the width (in place, or renamed in whole from a
// new file) and waits until field shows it; the milliseconds from the write's
// start, or nullopt after 5 s. Each ask of the field goes into asks.
std::optional<double> FollowOnce(const fs::path& game, HWND field, const std::string& width, std::vector<double>& asks,
                                 bool renamed = false) {
    const std::wstring shown(width.begin(), width.end());
    const auto start = Clock::now();
    if (!renamed) {
        WriteAll(game / "setting.ini", WithWidth(width));
    } else {
        WriteAll(game / "setting.new", WithWidth(width));
        // Wine replaces no file that a process holds open, and the tool
        // reads setting.ini at each notice: tried again for up to a second.
        for (int i = 0;
             !MoveFileExW((game / "setting.new").c_str(), (game / "setting.ini").c_str(), MOVEFILE_REPLACE_EXISTING);
             ++i) {
            if (i == 1000) return std::nullopt;
            Sleep(1);
        }
    }
    for (;;) {
        const auto ask = Clock::now();
        const bool done = TextOf(field) == shown;
        const auto now = Clock::now();
        asks.push_back(std::chrono::duration<double, std::milli>(now - ask).count());
        if (done) return std::chrono::duration<double, std::milli>(now - start).count();
        if (now - start > std::chrono::seconds(5)) return std::nullopt;
        Sleep(1);
    }
}

// The tool open and left alone: the CPU time it takes over 10 s; then the
// time from an outside write of setting.ini until the window shows its value.
void FollowFigures(const fs::path& game) {
    const fs::path exe = game / "VYRedittool.exe";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring cmd = L"\"" + exe.wstring() + L"\"";
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, game.c_str(), &si, &pi)) {
        Fail("cannot start %ls for the idle and follow figures (error %lu)", exe.c_str(), GetLastError());
        return;
    }
    HWND hwnd = nullptr;
    for (int i = 0; i < 30000 && !(hwnd = FindShownWindow(pi.dwProcessId)); ++i) Sleep(1);
    if (!hwnd) Fail("%ls showed no window for the idle and follow figures", exe.c_str());
    if (hwnd) {
        Sleep(1000);
        const double before = CpuMs(pi.hProcess);
        Sleep(10000);
        std::printf("\nIdle tool, CPU time taken over 10 s: %.1f ms\n", CpuMs(pi.hProcess) - before);
        // A first write finds the width's field; each measured write then
        // asks that field alone, every millisecond.
        WriteAll(game / "setting.ini", WithWidth("1600"));
        HWND field = nullptr;
        for (int i = 0; i < 500 && !(field = Showing(hwnd, L"1600")); ++i) Sleep(10);
        if (!field) Fail("the window did not show an outside write of setting.ini within 5 s");
        std::vector<double> ms, asks;
        for (int i = 0; field && i < 11; ++i) {
            Sleep(300);
            const auto took = FollowOnce(game, field, i % 2 ? "1600" : "1280", asks);
            if (!took) {
                Fail("the window did not show outside write %d of setting.ini within 5 s", i + 1);
                break;
            }
            ms.push_back(*took);
        }
        if (ms.size() == 11) {
            const double median = Median(ms), max = *std::max_element(ms.begin(), ms.end());
            std::printf(
                "Outside write of setting.ini until the window shows it, median of 11: %.1f ms, max %.1f ms\n"
                "  (aim <= 100 ms: median %s, max %s); from the write's start until the field holds the\n"
                "  value: the folder's change notice, the tool's read, its quiet time, the read that agrees\n"
                "  and the showing, and up to one of the bench's asks of the field (every ms; median %.2f ms)\n",
                median, max, median <= 100 ? "met" : "not met", max <= 100 ? "met" : "not met", Median(asks));
        }
        // The same while a log beside setting.ini grows every 10 ms, as a
        // running game writes one, and setting.ini is renamed in whole.
        std::atomic<bool> stop{false};
        std::thread log([&] {
            for (int n = 0; !stop; ++n) {
                std::ofstream(game / "game.log", std::ios::binary | std::ios::app) << "line " << n << "\r\n";
                Sleep(10);
            }
        });
        std::vector<double> busy;
        for (int i = 0; field && i < 11; ++i) {
            Sleep(300);
            const auto took = FollowOnce(game, field, i % 2 ? "1280" : "1600", asks, true);
            if (!took) {
                Fail("with a log growing beside it, the window did not show outside rename %d of setting.ini "
                     "within 5 s",
                     i + 1);
                break;
            }
            busy.push_back(*took);
        }
        stop = true;
        log.join();
        if (busy.size() == 11) {
            const double median = Median(busy), max = *std::max_element(busy.begin(), busy.end());
            std::printf("Outside rename of setting.ini while a log beside it grows every 10 ms, until the window\n"
                        "  shows it, median of 11: %.1f ms, max %.1f ms (aim <= 100 ms: median %s, max %s)\n",
                        median, max, median <= 100 ? "met" : "not met", max <= 100 ? "met" : "not met");
        }
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

fs::path Self() {
    wchar_t buffer[32768];
    DWORD n = GetModuleFileNameW(nullptr, buffer, 32768);
    return fs::path(std::wstring(buffer, n));
}

// "tool_bench startup" prints the start-up figures only, "tool_bench states"
// those of the earlier settings only, "tool_bench follow" those of the open
// tool only (idle and following an outside write).
void Run(int argc, wchar_t** argv) {
    bool startupOnly = argc > 1 && std::wstring(argv[1]) == L"startup";
    const bool statesOnly = argc > 1 && std::wstring(argv[1]) == L"states";
    const bool followOnly = argc > 1 && std::wstring(argv[1]) == L"follow";
    fs::path here = Self().parent_path();
    fs::path tool = here.parent_path() / "VYRedittool.exe";
    fs::path dir = fs::temp_directory_path() / ("vyr-bench-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(dir);
    if (statesOnly) {
        StatesFigures(dir, 41);
        std::error_code ec;
        fs::remove_all(dir, ec);
        return;
    }

    if (!startupOnly && !followOnly) {
        std::printf("INI layer against the private-profile functions (median of runs):\n");
        IniFigures(dir, "realistic file", bench::Realistic(), 101);
        IniFigures(dir, "1 MB file", bench::Large(), 11);
        HeldSaveFigure(dir, 21);
        StatesFigures(dir, 41);
    }

    fs::path game = dir / "game";
    fs::create_directories(game);
    WriteAll(game / "setting.ini", bench::Realistic());
    WriteAll(game / "system.ini", "[EDITTOOL]\r\nLANG=0\r\n");
    WriteAll(game / "VyrOnline.exe", "MZ");
    fs::copy_file(tool, game / "VYRedittool.exe", fs::copy_options::overwrite_existing);
    if (!followOnly) StartFigures(game, tool, here, 21);
    if (!startupOnly) FollowFigures(game);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // Unbuffered, so that every figure printed is out even when the bench is
    // ended from outside (its display or the Wine server stopped under it).
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    try {
        Run(argc, argv);
    } catch (const std::exception& e) {
        Fail("%s", e.what());
    }
    if (g_failed) return 1;
    // The last line of a run that printed everything: a bench ended from
    // outside may end with any exit code, 0 included, but never prints it.
    std::printf("\ntool_bench: every figure printed\n");
    return 0;
}
