// wine_probe.dll: a WH_CALLWNDPROC hook that answers the driver's requests
// from inside the tool's user-interface thread (see probe.h).
#include "probe.h"

#include <commctrl.h>

#include <string>

namespace {

using namespace wt::probe;

// The separator follows each value, the last one too, so a record made of Field calls alone ends
// in kFieldSep. Field(out, 7) appends "7" and U+001F.
void Field(std::wstring& out, const std::wstring& value) {
    out += value;
    out += kFieldSep;
}
void Field(std::wstring& out, long long value) { Field(out, std::to_wstring(value)); }

// Each item's line is written before those of its submenu, which gives the depth-first order.
// GetMenuItemCount returns -1 on failure, so the loop then does not run and nothing is added.
void MenuLines(HMENU menu, int depth, std::wstring& out) {
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[512] = {};
        // Built anew for each item, because GetMenuItemInfoW overwrites cch with the caption's
        // length. The 511 set below leaves room for the terminator.
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 511;
        if (!GetMenuItemInfoW(menu, i, TRUE, &info)) continue;
        wchar_t kind = (info.fType & MFT_SEPARATOR) ? L'S' : info.hSubMenu ? L'P' : L'C';
        Field(out, depth);
        // A bare wchar_t would pick the number overload and travel as its code, 83 for 'S'.
        Field(out, std::wstring(1, kind));
        Field(out, (info.fState & MFS_CHECKED) ? 1 : 0);
        Field(out, static_cast<long long>(info.wID));
        out += text;
        out += kFieldSep;
        out += (info.fState & MFS_GRAYED) ? L'1' : L'0';
        out += kFieldSep;
        out += (info.fState & MFS_HILITE) ? L'1' : L'0';
        // The last value has no separator after it, the newline ends it. A checked command 40
        // "Save" at the top level gives 0, C, 1, 40, Save, 0, 0.
        out += L'\n';
        if (info.hSubMenu) MenuLines(info.hSubMenu, depth + 1, out);
    }
}

std::wstring FontOf(HWND hwnd, const wchar_t* text) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    LOGFONTW lf{};
    // A control that was never given a font answers WM_GETFONT with null. The answer is then
    // empty, not the measures of a default font.
    if (!font || !GetObjectW(font, sizeof(lf), &lf)) return L"";
    HDC dc = GetDC(hwnd);
    // The extent is measured with the font selected into the DC, so the control's own must go in
    // first. The old one goes back before the release.
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    std::wstring out;
    Field(out, lf.lfFaceName);
    Field(out, lf.lfHeight);
    Field(out, lf.lfWeight);
    Field(out, lf.lfCharSet);
    Field(out, size.cx);
    Field(out, size.cy);
    return out;
}

BOOL CALLBACK TipWindow(HWND hwnd, LPARAM param) {
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    // TRUE keeps the enumeration going, so windows of other classes are just passed over.
    if (lstrcmpiW(cls, TOOLTIPS_CLASSW) != 0) return TRUE;
    auto& out = *reinterpret_cast<std::wstring*>(param);
    int count = static_cast<int>(SendMessageW(hwnd, TTM_GETTOOLCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        if (!SendMessageW(hwnd, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&tool))) continue;
        wchar_t text[1024] = {};
        // The copy keeps the window and id by which the control finds the tool, and adds the
        // buffer for its text.
        TOOLINFOW get = tool;
        get.lpszText = text;
        SendMessageW(hwnd, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&get));
        Field(out, static_cast<long long>(reinterpret_cast<UINT_PTR>(tool.hwnd)));
        Field(out, tool.uFlags);
        Field(out, static_cast<long long>(tool.uId));
        Field(out, tool.rect.left);
        Field(out, tool.rect.top);
        Field(out, tool.rect.right);
        Field(out, tool.rect.bottom);
        // A tip of several lines: its line breaks travel as kLineBreak.
        for (const wchar_t* c = text; *c; ++c) out += *c == L'\n' ? kLineBreak : *c;
        // The newline ends the tool's record, so a raw one inside the text would split it in two.
        out += L'\n';
    }
    return TRUE;
}

// Comparing handles works because LoadIconW returns the same shared handle for a system icon each
// time. Shared icons must not be destroyed.
std::wstring IconOf(HWND hwnd) {
    HICON icon = reinterpret_cast<HICON>(SendMessageW(hwnd, STM_GETICON, 0, 0));
    if (!icon) return L"none";
    if (icon == LoadIconW(nullptr, IDI_HAND)) return L"stop";
    if (icon == LoadIconW(nullptr, IDI_QUESTION)) return L"question";
    if (icon == LoadIconW(nullptr, IDI_EXCLAMATION)) return L"exclamation";
    if (icon == LoadIconW(nullptr, IDI_ASTERISK)) return L"information";
    return L"other";
}

int IconWidth(HWND hwnd, WPARAM which) {
    HICON icon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, which, 0));
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return 0;
    BITMAP bitmap{};
    // A monochrome icon has no colour bitmap. Its mask is twice as high but just as wide, so the
    // width still holds.
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    // GetIconInfo creates both bitmaps for the caller, who must delete them. The icon stays the
    // window's.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

// Runs in the thread that the hook was called on. A command without a case, or one that yields no
// text, such as DpiChanged, still ends with an empty answer and the flag set.
void Answer(Section& section) {
    std::wstring out;
    switch (section.request.command) {
    case Command::Menu: {
        // A window's menu bar, or the menu that an open menu window (#32768) shows.
        wchar_t cls[16] = {};
        GetClassNameW(section.request.hwnd, cls, 16);
        HMENU menu = lstrcmpW(cls, L"#32768") == 0
                         ? reinterpret_cast<HMENU>(SendMessageW(section.request.hwnd, MN_GETHMENU, 0, 0))
                         : GetMenu(section.request.hwnd);
        if (menu) MenuLines(menu, 0, out);
        break;
    }
    case Command::Font:
        out = FontOf(section.request.hwnd, section.request.text);
        break;
    case Command::Tips:
        EnumThreadWindows(GetCurrentThreadId(), TipWindow, reinterpret_cast<LPARAM>(&out));
        break;
    case Command::Icon:
        out = IconOf(section.request.hwnd);
        break;
    case Command::IconWidths:
        Field(out, IconWidth(section.request.hwnd, ICON_BIG));
        Field(out, IconWidth(section.request.hwnd, ICON_SMALL));
        break;
    case Command::DpiChanged: {
        int dpi = _wtoi(section.request.text);
        RECT rect{};
        GetWindowRect(section.request.hwnd, &rect);
        // Both words of wParam carry the value: "144" gives 144 for x and y. The handler has run
        // before the flag below is set.
        SendMessageW(section.request.hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&rect));
        break;
    }
    case Command::IdealWidth: {
        // The zero width matters: a button given a width other than zero works out the height for
        // that width instead.
        SIZE ideal{};
        SendMessageW(section.request.hwnd, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal));
        out = std::to_wstring(ideal.cx);
        break;
    }
    case Command::Dpi: {
        HDC dc = GetDC(nullptr);
        out = std::to_wstring(GetDeviceCaps(dc, LOGPIXELSY));
        ReleaseDC(nullptr, dc);
        break;
    }
    }
    size_t n = out.size() < std::size(section.answer) - 1 ? out.size() : std::size(section.answer) - 1;
    out.copy(section.answer, n);
    // std::wstring::copy writes no terminator, so it is added here.
    section.answer[n] = 0;
    // Set last, so that a reader who sees 1 finds the whole answer. It is not set back to 0 here.
    InterlockedExchange(&section.answered, 1);
}

} // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK ProbeCallWndProc(int code, WPARAM wParam, LPARAM lParam) {
    // Registering the same string yields the same number in each process, so both sides agree on
    // it.
    static const UINT probeMessage = RegisterWindowMessageW(kMessageName);
    auto* msg = reinterpret_cast<CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && msg && msg->message == probeMessage) {
        wchar_t name[64];
        SectionName(GetCurrentProcessId(), name);
        // Opens an existing section only. If there is none, the message goes by unanswered.
        if (HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name)) {
            if (void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kSectionBytes)) {
                Answer(*static_cast<Section*>(view));
                UnmapViewOfFile(view);
            }
            CloseHandle(mapping);
        }
    }
    // Reached for each message, the probe's own included, so that other hooks in the chain still
    // see it.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
