// The protocol between the test driver and wine_probe.dll, a hook library that
// the driver places in the tool's user-interface thread to read what Windows
// does not hand out across processes (menus on Wine, fonts, tooltip texts).
// The driver writes a request into a named shared section, sends the tool's
// main window the registered probe message, and reads the answer when
// SendMessage returns.
#pragma once
#include <windows.h>

namespace wt::probe {

inline constexpr const wchar_t* kMessageName = L"VYR-Edit-Tool test probe";
inline constexpr const char* kHookProcName = "ProbeCallWndProc";
inline constexpr DWORD kSectionBytes = 1 << 20;
inline constexpr wchar_t kFieldSep = L'\x1F';
// Stands for a line break inside one tip's text.
inline constexpr wchar_t kLineBreak = L'\x2424';

// The section's name for the tool process with this id.
inline void SectionName(DWORD pid, wchar_t (&name)[64]) { wsprintfW(name, L"Local\\vyr-wt-probe-%lu", pid); }

enum class Command : int {
    // The window's menu (or the menu an open menu window shows), one line per
    // item, depth first: depth, kind ('C' command, 'P' popup, 'S' separator),
    // checked (0/1), id, caption, greyed (0/1), highlighted (0/1).
    Menu = 1,
    // The font of a control and the size of a text in it:
    // face, lfHeight, lfWeight, charset, text width, text height.
    Font = 2,
    // Every tool of every tooltip control of the thread, one line each:
    // window of the tool, flags, tool id, left, top, right, bottom, text.
    Tips = 3,
    // Which system icon a static control shows: "stop", "question",
    // "exclamation", "information", "other" or "none".
    Icon = 4,
    // The dots per inch that the tool's process sees.
    Dpi = 5,
    // The width of a window's big and of its small icon: big, small (0: none).
    IconWidths = 6,
    // Tells a window what the system tells it when it moves to a screen of
    // the dots per inch given as text (WM_DPICHANGED, staying where it is).
    DpiChanged = 7,
    // The width a button control asks for to show its whole text (BCM_GETIDEALSIZE).
    IdealWidth = 8,
};

struct Request {
    Command command;
    HWND hwnd;
    wchar_t text[1024];
};

struct Section {
    LONG answered; // set by the probe when the answer stands below
    Request request;
    wchar_t answer[(kSectionBytes - sizeof(LONG) - sizeof(Request)) / sizeof(wchar_t)];
};

} // namespace wt::probe
