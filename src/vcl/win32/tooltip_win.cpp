#include "vcl/win32/tooltip_win.h"

#include <commctrl.h>

namespace vcl::win32 {
namespace {

TTTOOLINFOW ToolFor(HWND control, HWND parent) {
    TTTOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = parent;
    ti.uId = reinterpret_cast<UINT_PTR>(control);
    return ti;
}

} // namespace

Tooltip::Tooltip(HWND owner) {
    CreateStandard(TOOLTIPS_CLASSW, WS_EX_TOPMOST, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, nullptr, owner, 0);
}

void Tooltip::Set(HWND control, const std::wstring& text) {
    if (!Hwnd() || !control) return;
    if (text.empty()) {
        Remove(control);
        return;
    }
    const HWND* known = tools_.Find(control);
    TTTOOLINFOW ti = ToolFor(control, known ? *known : GetParent(control));
    ti.lpszText = const_cast<wchar_t*>(text.c_str()); // the tooltip keeps its own copy
    if (known) {
        SendMessageW(Hwnd(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    } else if (SendMessageW(Hwnd(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti))) {
        tools_.Add(control, ti.hwnd);
    }
}

void Tooltip::Remove(HWND control) {
    const HWND* known = tools_.Find(control);
    if (!known) return;
    TTTOOLINFOW ti = ToolFor(control, *known);
    tools_.Erase(control);
    if (Hwnd()) SendMessageW(Hwnd(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

namespace {

// The one tool that Track shows, registered with the tooltip's owner.
TTTOOLINFOW TrackTool(HWND tooltip) {
    TTTOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    ti.hwnd = GetWindow(tooltip, GW_OWNER);
    ti.uId = 0;
    return ti;
}

// Signs that a hint may use, and what stands for each in a font without it
// (the arrow and the times sign are missing from many a system font).
struct Stand {
    wchar_t sign;
    const wchar_t* instead;
};
constexpr Stand Stands[] = {{L'\u2192', L"->"}, {L'\u00d7', L"x"}, {L'\u2013', L"-"}};

// The text with each such sign that the tooltip's font cannot draw replaced.
std::wstring Drawable(HWND tooltip, const std::wstring& text) {
    HDC dc = GetDC(tooltip);
    if (!dc) return text;
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(tooltip, WM_GETFONT, 0, 0)));
    std::wstring out = text;
    for (const Stand& s : Stands) {
        WORD glyph = 0;
        if (out.find(s.sign) == std::wstring::npos ||
            (GetGlyphIndicesW(dc, &s.sign, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == 1 && glyph != 0xFFFF))
            continue;
        for (size_t at = out.find(s.sign); at != std::wstring::npos; at = out.find(s.sign, at))
            out.replace(at, 1, s.instead);
    }
    SelectObject(dc, old);
    ReleaseDC(tooltip, dc);
    return out;
}

} // namespace

void Tooltip::Track(const std::wstring& hint, POINT at) {
    if (!Hwnd()) return;
    const std::wstring text = Drawable(Hwnd(), hint);
    TTTOOLINFOW ti = TrackTool(Hwnd());
    ti.lpszText = const_cast<wchar_t*>(text.c_str());
    if (!tracking_) tracking_ = SendMessageW(Hwnd(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)) != 0;
    else SendMessageW(Hwnd(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    if (!tracking_) return;
    SendMessageW(Hwnd(), TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
    SendMessageW(Hwnd(), TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    // Above the menu, which is topmost too.
    SetWindowPos(Hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Tooltip::Untrack() {
    if (!Hwnd() || !tracking_) return;
    TTTOOLINFOW ti = TrackTool(Hwnd());
    SendMessageW(Hwnd(), TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
}

void Tooltip::SetMaxWidth(int pixels) {
    if (Hwnd()) SendMessageW(Hwnd(), TTM_SETMAXTIPWIDTH, 0, pixels);
}

} // namespace vcl::win32
