// The real floor for start-up figures: the tool's window built the plainest
// way. The same window classes, styles, places, fonts, German texts, list
// items, hints, menu, shortcut keys, icon and manifest, and the selections
// that the benchmark's setting.ini gives (each list's second item, "0" in the
// fields, both boxes unchecked); one CreateWindowEx per control, no
// framework, no files read.
#include <windows.h>

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

namespace {

enum Kind { Label, Combo, Mask, Check };

struct Control {
    Kind kind;
    int x, y, w, h;
    const wchar_t* text;     // caption, or the field's text
    const wchar_t* items[5]; // combo box items
    const wchar_t* hint;
    bool enabled;
};

// In the order the tool makes them: the 24 focusable controls by tab order, then the labels.
const Control Controls[] = {
    {Combo, 172, 8, 90, 21, nullptr, {L"Hoch", L"Mittel", L"Niedrig"}, nullptr, true},
    {Combo, 172, 32, 90, 21, nullptr, {L"Hoch", L"Mittel", L"Niedrig"}, nullptr, true},
    {Combo, 172, 56, 90, 21, nullptr, {L"Hoch", L"Mittel", L"Niedrig", L"Aus"}, nullptr, true},
    {Combo, 172, 80, 90, 21, nullptr, {L"An", L"Aus"}, nullptr, true},
    {Combo, 172, 104, 90, 21, nullptr, {L"An", L"Aus"}, nullptr, true},
    {Combo, 172, 128, 90, 21, nullptr, {L"1", L"2", L"3", L"4", L"5"}, nullptr, true},
    {Combo, 172, 152, 90, 21, nullptr, {L"Maximal", L"Hoch", L"Mittel", L"Niedrig"}, nullptr, true},
    {Combo, 172, 224, 90, 21, nullptr, {L"Hoch", L"Mittel", L"Niedrig"}, nullptr, true},
    {Mask, 172, 248, 34, 19, L"0___", {}, nullptr, true},
    {Mask, 228, 248, 34, 19, L"0___", {}, nullptr, true},
    {Combo, 172, 272, 90, 21, nullptr, {L"Neues", L"Altes"}, nullptr, false},
    {Check,
     272,
     225,
     89,
     17,
     L"Spezialeffekte",
     {},
     L"Blut und Köpfe der geköpften Monster fallen auf den Boden.",
     true},
    {Combo, 172, 176, 90, 21, nullptr, {L"Maximal", L"Hoch", L"Mittel", L"Niedrig", L"Minimal"}, nullptr, true},
    {Combo, 172, 296, 90, 21, nullptr, {L"Shader", L"Kein Shader", L"Aus"}, nullptr, true},
    {Combo, 172, 200, 90, 21, nullptr, {L"Maximal", L"Hoch", L"Mittel", L"Niedrig", L"Minimal"}, nullptr, true},
    {Combo, 172, 320, 90, 21, nullptr, {L"An", L"Aus"}, nullptr, true},
    {Combo, 401, 8, 90, 21, nullptr, {L"An", L"Aus"}, nullptr, true},
    {Combo, 401, 32, 90, 21, nullptr, {L"Aktiv", L"Passiv"}, nullptr, true},
    {Combo, 401, 56, 90, 21, nullptr, {L"An", L"Aus"}, nullptr, true},
    {Combo, 401, 80, 90, 21, nullptr, {L"Alle an", L"Meine aus", L"Alle aus"}, nullptr, true},
    {Combo, 401, 104, 90, 21, nullptr, {L"Anzeigen", L"Ausblenden"}, nullptr, true},
    {Combo, 401, 128, 90, 21, nullptr, {L"Alle an", L"Alle aus", L"Meine aus"}, nullptr, true},
    {Check,
     272,
     249,
     89,
     17,
     L"Fenstermodus",
     {},
     L"VYR-Online wird im Windows-Fenstermodus gestartet. Beachtet die Auflösung.",
     true},
    {Combo, 401, 152, 90, 21, nullptr, {L"An", L"Aus"}, nullptr, true},
    {Label, 13, 10, 0, 0, L"Texturen", {}, nullptr, true},
    {Label, 13, 34, 0, 0, L"Landschaft", {}, nullptr, true},
    {Label, 13, 58, 0, 0, L"Schatten", {}, nullptr, true},
    {Label, 13, 82, 0, 0, L"Pflanzen", {}, nullptr, true},
    {Label, 13, 106, 0, 0, L"Wassereffekte", {}, nullptr, true},
    {Label, 13, 130, 0, 0, L"Helligkeit", {}, nullptr, true},
    {Label, 13, 154, 0, 0, L"Charakter Sichtweite", {}, nullptr, true},
    {Label, 13, 178, 0, 0, L"Dungeon Sichtweite", {}, nullptr, true},
    {Label, 13, 202, 0, 0, L"Landschaft Sichtweite", {}, nullptr, true},
    {Label, 13, 226, 0, 0, L"Effekte", {}, nullptr, true},
    {Label, 13, 250, 0, 0, L"Auflösung", {}, nullptr, true},
    {Label, 212, 250, 0, 0, L"X", {}, nullptr, true},
    {Label, 13, 274, 0, 0, L"Benutzer-Interface", {}, nullptr, false},
    {Label, 13, 298, 0, 0, L"Bloom Effekt", {}, L"real-world cameras", true},
    {Label,
     13,
     322,
     0,
     0,
     L"Asynhonous",
     {},
     L"Hochgeschwindigkeitstechnologie (Verarbeitung der Informationen in Blöcken)",
     true},
    {Label, 277, 10, 0, 0, L"Hilfe", {}, nullptr, true},
    {Label,
     277,
     34,
     0,
     0,
     L"Chat Art",
     {},
     L"Verändert die Eingabe. Methode 1: Enter Text Enter Text Enter Text - Methode 2: Enter + Eingabe + Enter und "
     L"erneut Enter",
     true},
    {Label, 277, 58, 0, 0, L"Sprachfilter", {}, L"Filtert böse Wörter und ersetzt sie durch Fragezeichen \"?\".", true},
    {Label, 277, 82, 0, 0, L"Kopfbedeckung", {}, nullptr, true},
    {Label,
     277,
     106,
     0,
     0,
     L"Anzeige HP/MP",
     {},
     L"Lebenspunkte und Mana als Zahl oben links im Fenster intigrieren.",
     true},
    {Label, 277, 130, 0, 0, L"Honor-Namen", {}, nullptr, true},
    {Label,
     277,
     154,
     0,
     0,
     L"Kampf-Interface",
     {},
     L"Der Schaden wird im Spiel über der jeweiligen Person eingeblendet.",
     true},
};

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW | WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
HFONT buttonFont;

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
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &rc, BDR_RAISEDOUTER, BF_RECT);
        EndPaint(hwnd, &ps);
        return 0;
    }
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
        HTHEME theme = IsAppThemed() ? OpenThemeData(hwnd, L"BUTTON") : nullptr;
        if (theme) {
            DrawThemeBackground(theme, dc, BP_PUSHBUTTON, PBS_NORMAL, &rc, nullptr);
            CloseThemeData(theme);
        } else {
            DrawFrameControl(dc, &rc, DFC_BUTTON, DFCS_BUTTONPUSH);
        }
        HGDIOBJ old = SelectObject(dc, buttonFont);
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, L"start Client", -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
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
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

HFONT Font(const wchar_t* face, int height, bool bold, BYTE charset) {
    return CreateFontW(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, charset, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

HMENU Menu() {
    HMENU language = CreatePopupMenu();
    AppendMenuW(language, MF_STRING | MF_CHECKED, 1, L"&Deutsch");
    AppendMenuW(language, MF_STRING, 2, L"&English");
    HMENU data = CreatePopupMenu();
    AppendMenuW(data, MF_POPUP, reinterpret_cast<UINT_PTR>(language), L"&Sprache");
    AppendMenuW(data, MF_STRING, 3, L"&Aktuellisieren\tF5");
    AppendMenuW(data, MF_STRING, 4, L"S&peichern\tStrg+S");
    AppendMenuW(data, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(data, MF_STRING, 5, L"&Beenden");
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(data), L"&Data");
    AppendMenuW(bar, MF_STRING, 6, L"&Info");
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
    SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, 400);
    HWND panel = CreateWindowExW(WS_EX_CONTROLPARENT, L"VYR.Panel", L"",
                                 WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 505, 353, form,
                                 reinterpret_cast<HMENU>(100), instance, nullptr);

    HDC screen = GetDC(nullptr);
    SelectObject(screen, labelFont);
    HWND first = nullptr;
    int id = 101;
    for (const Control& c : Controls) {
        HWND hwnd = nullptr;
        auto hmenu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++));
        switch (c.kind) {
        case Label: {
            SIZE size;
            GetTextExtentPoint32W(screen, c.text, lstrlenW(c.text), &size);
            hwnd = CreateWindowExW(0, WC_STATICW, c.text, WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOTIFY, c.x,
                                   c.y, size.cx, size.cy, panel, hmenu, instance, nullptr);
            SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont), FALSE);
            break;
        }
        case Combo: {
            // The height given to a drop-down combo box includes its list of 8 items.
            hwnd = CreateWindowExW(0, WC_COMBOBOXW, L"",
                                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                                   c.x, c.y, c.w, c.h + 8 * 13 + 2, panel, hmenu, instance, nullptr);
            SendMessageW(hwnd, CB_SETMINVISIBLE, 8, 0);
            SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(formFont), FALSE);
            // The closed box as high as the layout says.
            RECT rc;
            GetWindowRect(hwnd, &rc);
            LRESULT field = SendMessageW(hwnd, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
            if (rc.bottom - rc.top != c.h)
                SendMessageW(hwnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field + c.h - (rc.bottom - rc.top));
            for (const wchar_t* item : c.items)
                if (item) SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            SendMessageW(hwnd, CB_SETCURSEL, 1, 0);
            if (!first) first = hwnd;
            break;
        }
        case Mask:
            hwnd = CreateWindowExW(0, WC_EDITW, c.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
                                   c.x, c.y, c.w, c.h, panel, hmenu, instance, nullptr);
            SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(formFont), FALSE);
            SendMessageW(hwnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(1, 1));
            SendMessageW(hwnd, EM_SETLIMITTEXT, 4, 0);
            break;
        case Check:
            hwnd = CreateWindowExW(0, WC_BUTTONW, c.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, c.x,
                                   c.y, c.w, c.h, panel, hmenu, instance, nullptr);
            SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(formFont), FALSE);
            break;
        }
        if (!c.enabled) EnableWindow(hwnd, FALSE);
        if (c.hint) {
            TTTOOLINFOW ti{};
            ti.cbSize = TTTOOLINFOW_V2_SIZE;
            ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            ti.hwnd = panel;
            ti.uId = reinterpret_cast<UINT_PTR>(hwnd);
            ti.lpszText = const_cast<wchar_t*>(c.hint);
            SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        }
    }
    ReleaseDC(nullptr, screen);
    CreateWindowExW(0, L"VYR.SpeedButton", L"start Client", WS_CHILD | WS_VISIBLE, 296, 312, 193, 33, panel,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);

    ACCEL keys[] = {{FVIRTKEY, VK_F5, 3}, {FVIRTKEY | FCONTROL, 'S', 4}};
    HACCEL accelerators = CreateAcceleratorTableW(keys, 2);

    // Centred on the desktop, the client area 505 x 353.
    RECT frame{0, 0, 505, 353};
    AdjustWindowRectEx(&frame, kStyle, TRUE, kExStyle);
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    SetWindowPos(form, nullptr, (GetSystemMetrics(SM_CXVIRTUALSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYVIRTUALSCREEN) - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(form, SW_SHOWNORMAL);
    UpdateWindow(form);
    SetFocus(first);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (TranslateAcceleratorW(form, accelerators, &msg) || IsDialogMessageW(form, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
