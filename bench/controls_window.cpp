// The real floor for start-up figures: the tool's window built the plainest
// way. Places, sizes, kinds, tab order, German texts, list items and hints come
// from the written-down layout that the end-to-end tests hold the tool to
// (tests/wine/expected.h, with the options beyond it from the tool's options
// table), so the two windows cannot drift apart; a test of
// that suite holds this window to the same layout. The same window classes,
// styles, fonts, menu, shortcut keys, icon and manifest, and the selections
// that the benchmark's setting.ini gives (each list's second item, "1" in the
// fields, both boxes checked); one CreateWindowEx per control, no framework,
// no files read.
#include <windows.h>

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "expected.h"

namespace {

using namespace wt::expect;

// Index into the text arrays of the layout, so captions, hints, list items and menu texts all
// follow it. The check mark in Menu and its "Strg+S" text are fixed, so a change here needs them
// changed too.
const int kLang = German;

// What the benchmark's setting.ini puts into the controls.
const int kListIndex = 1;
// Four characters, exactly what the EM_SETLIMITTEXT of the fields lets a user type.
const wchar_t* const kFieldText = L"1___";
const bool kChecked = true;

// Compares by content through std::string, since two equal names may be different pointers. A
// control without a caption gets an empty string, which can go straight into lstrlenW and
// CreateWindowExW.
const wchar_t* CaptionOf(const char* name) {
    for (const Caption& c : Captions())
        if (std::string(c.control) == name) return c.text[kLang];
    return L"";
}

const wchar_t* HintOf(const char* name) {
    for (const Caption& h : Hints())
        if (std::string(h.control) == name) return h.text[kLang];
    // Null, unlike the empty string of CaptionOf: the loop in wWinMain takes it to mean that no
    // tooltip is registered.
    return nullptr;
}

// In the order the tool makes them: the focusable controls by tab order, then
// the labels, then the start button.
std::vector<Control> CreationOrder() {
    std::vector<Control> order;
    for (const Control& c : Controls())
        if (c.tab >= 0) order.push_back(c);
    // IsDialogMessageW moves the focus through siblings in the order they were created, so this
    // sort is what sets the Tab order. Tabs 2, 0, 1 are created as 0, 1, 2 and get the ids 101,
    // 102, 103. Equal tab values would have no fixed order.
    std::sort(order.begin(), order.end(), [](const Control& a, const Control& b) { return a.tab < b.tab; });
    // Labels are expected to have a negative tab; one with 0 or more would already be in the list
    // and be created twice.
    for (const Control& c : Controls())
        if (c.kind == Kind::Label) order.push_back(c);
    for (const Control& c : Controls())
        if (c.tab < 0 && c.kind != Kind::Label) order.push_back(c);
    return order;
}

// Without WS_VISIBLE the form stays hidden while it is filled, and without WS_THICKFRAME it cannot
// be resized. AdjustWindowRectEx must get these same styles, or the client area comes out wrong.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
// WS_EX_TOOLWINDOW gives the narrow caption but would take the window off the taskbar;
// WS_EX_APPWINDOW puts it back.
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW | WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
// Global because ButtonProc draws its own caption and keeps no font per window; wWinMain sets it
// before a button can paint.
HFONT buttonFont;

// Closing runs through DefWindowProcW, which answers WM_CLOSE by destroying the window; WM_DESTROY
// then posts the WM_QUIT that ends the message loop. Menu and shortcut commands also fall through
// and have no effect.
LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, w, l);
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint also marks the area as painted; without it Windows would keep sending
        // WM_PAINT.
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &rc, BDR_RAISEDOUTER, BF_RECT);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // WM_PAINT fills the whole client area itself, so erasing first would only add flicker.
    if (msg == WM_ERASEBKGND) return TRUE;
    return DefWindowProcW(hwnd, msg, w, l);
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        // Opened anew for each paint, so nothing has to be kept or renewed when the theme changes.
        // A null theme leads to the classic button frame below.
        HTHEME theme = IsAppThemed() ? OpenThemeData(hwnd, L"BUTTON") : nullptr;
        if (theme) {
            DrawThemeBackground(theme, dc, BP_PUSHBUTTON, PBS_NORMAL, &rc, nullptr);
            CloseThemeData(theme);
        } else {
            DrawFrameControl(dc, &rc, DFC_BUTTON, DFCS_BUTTONPUSH);
        }
        // The previous font goes back into the DC before EndPaint, so that the shared font does
        // not stay selected there.
        HGDIOBJ old = SelectObject(dc, buttonFont);
        SetBkMode(dc, TRANSPARENT);
        wchar_t caption[64];
        GetWindowTextW(hwnd, caption, 64);
        // DT_VCENTER works only together with DT_SINGLELINE; DT_NOPREFIX shows an ampersand as it
        // is.
        DrawTextW(dc, caption, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (msg == WM_ERASEBKGND) return TRUE;
    return DefWindowProcW(hwnd, msg, w, l);
}

void Register(HINSTANCE instance, const wchar_t* name, WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A class brush may be a system colour index plus one; the offset keeps index 0 apart from a
    // null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

HFONT Font(const wchar_t* face, int height, bool bold, BYTE charset) {
    // A negative height asks for the height of the characters, a positive one for the whole cell
    // with its internal leading: 11 is passed as -11.
    return CreateFontW(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, charset, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

// A menu caption with an accelerator letter: its first letter that no earlier
// item of the same menu took.
std::wstring Accel(const wchar_t* caption, std::wstring& taken) {
    std::wstring text = caption;
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t letter = static_cast<wchar_t>(std::towlower(text[i]));
        // Letters are compared in lower case, so "S" and "s" count as one. With "s" taken, "Save"
        // becomes "S&ave" and taken grows to "sa".
        if (!std::iswalpha(letter) || taken.find(letter) != std::wstring::npos) continue;
        taken += letter;
        return text.insert(i, L"&");
    }
    // No letter is free: the caption stays without an accelerator.
    return text;
}

// Builds the menus from the inside out. Each popup belongs to the menu it is appended to, and the
// bar to the form, so destroying the form frees them all.
HMENU Menu() {
    std::wstring taken;
    HMENU language = CreatePopupMenu();
    AppendMenuW(language, MF_STRING | MF_CHECKED, 1, Accel(kDeutsch[kLang], taken).c_str());
    AppendMenuW(language, MF_STRING, 2, Accel(kEnglish[kLang], taken).c_str());
    // Accelerator letters need to differ only within one menu, so each menu starts with none
    // taken.
    taken.clear();
    HMENU data = CreatePopupMenu();
    AppendMenuW(data, MF_POPUP, reinterpret_cast<UINT_PTR>(language), Accel(kSprache[kLang], taken).c_str());
    // The shortcut text is added after Accel has run, so its letters are never picked. It is only
    // display: the keys work through the accelerator table in wWinMain, which uses the same ids 3
    // and 4.
    AppendMenuW(data, MF_STRING, 3, (Accel(kAktu[kLang], taken) + L"\tF5").c_str());
    AppendMenuW(data, MF_STRING, 4, (Accel(kSpei[kLang], taken) + L"\tStrg+S").c_str());
    // The resolution list, filled when it opens.
    AppendMenuW(data, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), Accel(kAufl[kLang], taken).c_str());
    // The earlier settings, listed when it opens.
    AppendMenuW(data, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), Accel(kFrue[kLang], taken).c_str());
    // The scaling override of the game's clients.
    AppendMenuW(data, MF_STRING, 7, Accel(kSkal[kLang], taken).c_str());
    AppendMenuW(data, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(data, MF_STRING, 5, Accel(kBeen[kLang], taken).c_str());
    taken.clear();
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(data), Accel(kData[kLang], taken).c_str());
    AppendMenuW(bar, MF_STRING, 6, Accel(kInfo[kLang], taken).c_str());
    return bar;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    Register(instance, L"VYR.Form", FormProc);
    Register(instance, L"VYR.Panel", PanelProc);
    Register(instance, L"VYR.SpeedButton", ButtonProc);

    HFONT formFont = Font(L"MS Sans Serif", 11, false, DEFAULT_CHARSET);
    HFONT labelFont = Font(L"MS Sans Serif", 13, true, DEFAULT_CHARSET);
    buttonFont = Font(L"Angel", 21, true, ANSI_CHARSET);

    // Created hidden and without a size; the size is set once the controls exist, so the window is
    // never seen half built.
    HWND form = CreateWindowExW(kExStyle, L"VYR.Form", L"  VYR-Edit-Tool", kStyle, 0, 0, 0, 0, nullptr, Menu(),
                                instance, nullptr);
    SendMessageW(form, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(LoadImageW(instance, MAKEINTRESOURCEW(100), IMAGE_ICON,
                                                     GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0)));
    SendMessageW(form, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(LoadImageW(instance, MAKEINTRESOURCEW(100), IMAGE_ICON,
                                                     GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)));
    HWND tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0,
                                0, 0, form, nullptr, instance, nullptr);
    // Setting a maximum width is what lets a tooltip wrap over several lines, here at 400 pixels.
    SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, 400);
    HWND panel = CreateWindowExW(WS_EX_CONTROLPARENT, L"VYR.Panel", L"",
                                 WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 505, 353, form,
                                 reinterpret_cast<HMENU>(100), instance, nullptr);

    HDC screen = GetDC(nullptr);
    // Labels are sized from their text, so the measuring DC needs the font that they will be drawn
    // with.
    SelectObject(screen, labelFont);
    HWND first = nullptr;
    int id = 101;
    for (const Control& c : CreationOrder()) {
        HWND hwnd = nullptr;
        // For a child window the menu argument carries its id. The ids count up in creation order
        // from 101, just after the panel's 100.
        auto hmenu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++));
        switch (c.kind) {
        case Kind::Label: {
            const wchar_t* text = CaptionOf(c.name);
            SIZE size;
            GetTextExtentPoint32W(screen, text, lstrlenW(text), &size);
            // SS_NOTIFY makes the label take mouse messages, which a plain static control lets
            // through to its parent; without it a hint on a label would not appear.
            hwnd = CreateWindowExW(0, WC_STATICW, text, WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOTIFY, c.x, c.y,
                                   size.cx, size.cy, panel, hmenu, instance, nullptr);
            SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont), FALSE);
            break;
        }
        case Kind::Combo: {
            // The height given to a drop-down combo box includes its list of 8 items.
            hwnd = CreateWindowExW(0, WC_COMBOBOXW, L"",
                                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                                   c.x, c.y, c.w, c.h + 8 * 13 + 2, panel, hmenu, instance, nullptr);
            SendMessageW(hwnd, CB_SETMINVISIBLE, 8, 0);
            SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(formFont), FALSE);
            // The closed box as high as the layout says.
            RECT rc;
            GetWindowRect(hwnd, &rc);
            // Index -1 means the closed box's own field, not a list item. If the box came out 24
            // high with a field of 18 and the layout says 21, the field is set to 18 + 21 - 24 =
            // 15.
            LRESULT field = SendMessageW(hwnd, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
            if (rc.bottom - rc.top != c.h)
                SendMessageW(hwnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field + c.h - (rc.bottom - rc.top));
            for (const std::wstring& item : ItemsOf(c.name, kLang))
                SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
            // The index counts from 0 and the items must already be in the list; with fewer than
            // two of them nothing would be selected.
            SendMessageW(hwnd, CB_SETCURSEL, kListIndex, 0);
            // Creation order starts with the lowest tab, so this is the first combo box a user
            // would tab to.
            if (!first) first = hwnd;
            break;
        }
        case Kind::Mask:
            hwnd = CreateWindowExW(0, WC_EDITW, kFieldText,
                                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, c.x, c.y, c.w, c.h,
                                   panel, hmenu, instance, nullptr);
            SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(formFont), FALSE);
            SendMessageW(hwnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(1, 1));
            SendMessageW(hwnd, EM_SETLIMITTEXT, 4, 0);
            break;
        case Kind::Check:
            hwnd =
                CreateWindowExW(0, WC_BUTTONW, CaptionOf(c.name), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                                c.x, c.y, c.w, c.h, panel, hmenu, instance, nullptr);
            SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(formFont), FALSE);
            SendMessageW(hwnd, BM_SETCHECK, kChecked ? BST_CHECKED : BST_UNCHECKED, 0);
            break;
        case Kind::Button:
            // No WS_TABSTOP, so Tab passes it by, and no WM_SETFONT, since ButtonProc uses
            // buttonFont.
            hwnd = CreateWindowExW(0, L"VYR.SpeedButton", CaptionOf(c.name), WS_CHILD | WS_VISIBLE, c.x, c.y, c.w, c.h,
                                   panel, hmenu, instance, nullptr);
            break;
        }
        if (!c.enabled) EnableWindow(hwnd, FALSE);
        if (const wchar_t* hint = HintOf(c.name)) {
            TTTOOLINFOW ti{};
            // The size without the structure's last field, which the common controls before
            // version 6 also accept; they refuse the longer one.
            ti.cbSize = TTTOOLINFOW_V2_SIZE;
            // uId holds a window handle, and the tooltip subclasses that window to see its mouse
            // messages, so the message loop need not relay them.
            ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            ti.hwnd = panel;
            ti.uId = reinterpret_cast<UINT_PTR>(hwnd);
            ti.lpszText = const_cast<wchar_t*>(hint);
            SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        }
    }
    ReleaseDC(nullptr, screen);

    // The command ids match the two entries in Menu that show these keys.
    ACCEL keys[] = {{FVIRTKEY, VK_F5, 3}, {FVIRTKEY | FCONTROL, 'S', 4}};
    HACCEL accelerators = CreateAcceleratorTableW(keys, 2);

    // Centred on the desktop, the client area 505 x 353.
    RECT frame{0, 0, 505, 353};
    // Grows the client size by border, caption and one menu line (TRUE). A result of -3, -45, 508,
    // 356 would give a window of 511 x 401.
    AdjustWindowRectEx(&frame, kStyle, TRUE, kExStyle);
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    SetWindowPos(form, nullptr, (GetSystemMetrics(SM_CXVIRTUALSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYVIRTUALSCREEN) - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(form, SW_SHOWNORMAL);
    UpdateWindow(form);
    // Showing the form activates it and gives it the focus itself, so the first combo box gets it
    // only afterwards.
    SetFocus(first);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // The shortcut keys are tried first, before IsDialogMessageW can use up the key. A message
        // that either one handled must not be dispatched again.
        if (TranslateAcceleratorW(form, accelerators, &msg) || IsDialogMessageW(form, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
