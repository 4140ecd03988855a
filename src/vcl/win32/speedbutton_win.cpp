/*
 * Shows a TSpeedButton as a self-painted window and turns mouse input into its Click. A press
 * takes the mouse capture, moves while it is held push the button in or let it out, and a release
 * clicks only if the press began here and ends inside. These steps share three flags, which Paint
 * reads to choose the look. Painting tries the visual styles first and falls back to the classic
 * frame when they cannot draw.
 */
#include "vcl/win32/control_win.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <functional>
#include "base/errors.h"

#include "vcl/win32/accessible_win.h"
#include "vcl/win32/form_win.h"
#include "base/win32/system_function_win.h"
#include "base/win32/text_win.h"

namespace vcl::win32 {

using base::win32::SystemFunction;
using base::win32::Widen;
namespace {

// Speed button: a raised push button for the mouse only. It never takes
// the keyboard focus and is no tab stop, so it is a window of our own that
// simply never asks for the focus. BM_CLICK works as on a button.
// The visual styles' functions, from the system's own copy of their library,
// when there is one; else the classic look.
class Themes {
public:
    static const Themes& Get() {
        static const Themes themes;
        return themes;
    }
    // The parts at the window's resolution where the system can draw them so.
    bool Draw(HWND hwnd, HDC dc, int state, const RECT& rc, int dpi) const {
        // Asked on every draw, as the user may switch the visual styles on or off while the
        // program runs. The theme handle too lives for one call only, so none goes stale. False
        // tells the caller to draw the button itself.
        if (!open_ || !isAppThemed_()) return false;
        HTHEME theme = openForDpi_ ? openForDpi_(hwnd, L"BUTTON", static_cast<UINT>(dpi)) : open_(hwnd, L"BUTTON");
        if (!theme) return false;
        bool ok = SUCCEEDED(draw_(theme, dc, BP_PUSHBUTTON, state, &rc, nullptr));
        close_(theme);
        return ok;
    }

private:
    Themes() {
        isAppThemed_ = Function<BOOL(WINAPI*)()>("IsAppThemed");
        open_ = Function<HTHEME(WINAPI*)(HWND, LPCWSTR)>("OpenThemeData");
        openForDpi_ = Function<HTHEME(WINAPI*)(HWND, LPCWSTR, UINT)>("OpenThemeDataForDpi");
        close_ = Function<HRESULT(WINAPI*)(HTHEME)>("CloseThemeData");
        draw_ = Function<HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*)>("DrawThemeBackground");
        // A null open_ stands for the whole set, so Draw tests one pointer before it calls the
        // others. openForDpi_ is left out because it may be missing: Draw then uses open_.
        if (!isAppThemed_ || !close_ || !draw_) open_ = nullptr;
    }
    template <class Fn> static Fn Function(const char* name) { return SystemFunction<Fn>(L"uxtheme.dll", name); }
    BOOL(WINAPI* isAppThemed_)() = nullptr;
    HTHEME(WINAPI* open_)(HWND, LPCWSTR) = nullptr;
    HTHEME(WINAPI* openForDpi_)(HWND, LPCWSTR, UINT) = nullptr;
    HRESULT(WINAPI* close_)(HTHEME) = nullptr;
    HRESULT(WINAPI* draw_)(HTHEME, HDC, int, int, const RECT*, const RECT*) = nullptr;
};

class SpeedButtonPeer : public ControlPeer {
public:
    SpeedButtonPeer(TSpeedButton& button, FormWindow& form, HWND parent, int id)
        : ControlPeer(button, form), button_(button), caption_(Widen(button.Caption())) {
        // Creation already sends messages to this object, so caption_ and the flags must have
        // their values before this call.
        CreateOwn(L"VYR.SpeedButton", 0, COLOR_BTNFACE, 0, WS_CHILD | WS_VISIBLE, caption_.c_str(), parent,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Bounds());
        Created();
    }

    void SetCaption(const std::string& caption) override {
        // Paint draws from caption_; the window's own text is kept the same for whoever asks the
        // window for it.
        caption_ = Widen(caption);
        SetWindowTextW(Hwnd(), caption_.c_str());
        InvalidateRect(Hwnd(), nullptr, TRUE);
    }

private:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        LRESULT result = 0;
        if (SelfPainted(
                msg, wParam, [this](HDC dc) { Paint(dc); }, result))
            return result;
        switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // With the capture, moves and the release arrive here even when the mouse has left the
            // button.
            SetCapture(Hwnd());
            tracking_ = true;
            SetDown(true);
            return 0;
        case WM_MOUSEMOVE:
            if (!hot_) {
                hot_ = true;
                // WM_MOUSELEAVE comes once for each request, so it is asked for again at the first
                // move after every leave.
                TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, Hwnd(), 0};
                TrackMouseEvent(&tme);
                InvalidateRect(Hwnd(), nullptr, FALSE);
            }
            if (tracking_) SetDown(Inside(lParam));
            return 0;
        case WM_MOUSELEAVE:
            hot_ = false;
            InvalidateRect(Hwnd(), nullptr, FALSE);
            return 0;
        case WM_LBUTTONUP: {
            // Decided before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED at
            // once, which clears tracking_. Click comes last, so its handler runs with the button
            // up and the mouse free.
            bool click = tracking_ && Inside(lParam);
            tracking_ = false;
            SetDown(false);
            if (GetCapture() == Hwnd()) ReleaseCapture();
            if (click) button_.Click();
            return 0;
        }
        // Another window taking the capture in mid-press cancels the press without a click.
        case WM_CAPTURECHANGED:
            tracking_ = false;
            SetDown(false);
            return 0;
        case BM_CLICK:
            button_.Click();
            return 0;
        case WM_ENABLE:
            InvalidateRect(Hwnd(), nullptr, FALSE);
            return 0;
        case WM_SETFONT:
            return 0; // the font comes from the component
        default:
            return ControlPeer::HandleMessage(msg, wParam, lParam);
        }
    }

    bool Inside(LPARAM lParam) const {
        // Under capture the mouse may be left of or above the window. The cast to short keeps the
        // sign: x = -5 arrives as 65531 and becomes -5 again.
        POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        RECT rc;
        GetClientRect(Hwnd(), &rc);
        return PtInRect(&rc, pt);
    }

    void SetDown(bool down) {
        // Mouse moves call this constantly during a press; only a real change repaints.
        if (down == down_) return;
        down_ = down;
        InvalidateRect(Hwnd(), nullptr, FALSE);
    }

    void Paint(HDC dc) {
        RECT rc;
        GetClientRect(Hwnd(), &rc);
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        bool enabled = IsWindowEnabled(Hwnd());
        // Disabled wins over pressed and pressed over hot, so a button held down under the mouse
        // shows as pressed.
        int state = !enabled ? PBS_DISABLED : down_ ? PBS_PRESSED : hot_ ? PBS_HOT : PBS_NORMAL;
        if (!Themes::Get().Draw(Hwnd(), dc, state, rc, form_.Dpi())) {
            RECT face = rc;
            DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (down_ ? DFCS_PUSHED : 0));
        }
        RECT text = rc;
        if (down_) OffsetRect(&text, 1, 1);
        HGDIOBJ old = SelectObject(dc, Font());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, enabled ? ColorOf(form_.FontOf(control_).Color) : GetSysColor(COLOR_GRAYTEXT));
        DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &text,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
    }

    TSpeedButton& button_;
    std::wstring caption_;
    bool tracking_ = false;
    bool down_ = false;
    bool hot_ = false;
};

} // namespace

// The peer keeps a reference to control, which must therefore outlive it.
std::unique_ptr<ControlPeer> MakeSpeedButtonPeer(TSpeedButton& control, FormWindow& form, HWND parent, int id) {
    return std::make_unique<SpeedButtonPeer>(control, form, parent, id);
}

} // namespace vcl::win32
