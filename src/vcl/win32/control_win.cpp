/*
 * Carries what the native controls have in common: font, placement, hints, cursor, context menu,
 * text colours, guarded painting and the choice of maker by component kind. A peer registers with
 * its form on construction; the derived constructor then creates the window and ends with
 * Created(). Messages to the window come through HandleMessage, while the notifications it sends
 * to its parent are answered in OnParentNotify. Layout() reapplies font and bounds from the
 * component's unscaled values.
 */
#include "vcl/win32/control_win.h"

#include <windowsx.h>

#include "vcl/win32/accessible_win.h"
#include "vcl/win32/form_win.h"
#include "base/win32/text_win.h"

namespace vcl::win32 {

using base::win32::Widen;

// ---- What every control shares.

ControlPeer::ControlPeer(TControl& control, FormWindow& form) : control_(control), form_(form) { form_.Register(this); }

ControlPeer::~ControlPeer() {
    form_.Unregister(this);
    // The tooltip is removed while Hwnd() still names the window, so DestroyNow() comes last.
    if (Tooltip* tips = form_.Tips()) tips->Remove(Hwnd());
    DestroyNow();
}

void ControlPeer::Created() {
    if (!control_.Enabled()) EnableWindow(Hwnd(), FALSE);
    SetHint(control_.Hint());
}

HFONT ControlPeer::Font() const { return form_.Fonts().Get(form_.FontOf(control_), form_.Dpi()); }

// Font() is virtual, so a control that fits its text gets its own choice here. FALSE asks for no
// redraw; Layout() invalidates the window once font and size are both set.
void ControlPeer::SetFont() { SendMessageW(Hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE); }

int ControlPeer::Scale(int value) const { return win32::Scale(value, form_.Dpi()); }

// Width and height are already in pixels, while Left and Top are scaled here: a scaled left of 15
// and a width of 120 give a right edge of 135.
RECT ControlPeer::Bounds(int width, int height) const {
    int left = Scale(control_.Left), top = Scale(control_.Top);
    return RECT{left, top, left + width, top + height};
}

void ControlPeer::Place(int width, int height) {
    SetWindowPos(Hwnd(), nullptr, Scale(control_.Left), Scale(control_.Top), width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void ControlPeer::Layout() {
    SetFont();
    Place(Scale(control_.Width), Scale(control_.Height));
    InvalidateRect(Hwnd(), nullptr, TRUE);
}

void ControlPeer::SetHint(const std::string& text) {
    Tooltip* tips = form_.Tips();
    if (!tips) return;
    tips->Set(Hwnd(), control_.ShowHint ? Widen(text) : std::wstring());
}

std::wstring ControlPeer::AccessibleName() const { return Widen(control_.AccessibleName()); }

void ControlPeer::SetEnabled(bool enabled) { EnableWindow(Hwnd(), enabled); }

LRESULT ControlPeer::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (msg == WM_GETOBJECT && AnswerGetObject(Hwnd(), wParam, lParam, AccessibleName(), result)) return result;
    if (msg == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT && control_.Cursor != TCursor::crDefault) {
        // Any non-default cursor other than crHandPoint gets the I-beam. Returning TRUE without
        // calling Default() keeps the class cursor from being set over it.
        SetCursor(LoadCursorW(nullptr, control_.Cursor == TCursor::crHandPoint ? IDC_HAND : IDC_IBEAM));
        return TRUE;
    }
    if (msg == WM_CONTEXTMENU && control_.PopupMenu) {
        // Screen coordinates are signed: on a monitor left of the primary one x is negative, which
        // LOWORD would turn into a large positive number.
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // From the keyboard (Shift+F10, the context-menu key): below the control.
        if (lParam == -1) {
            RECT r;
            GetWindowRect(Hwnd(), &r);
            at = {r.left, r.bottom};
        }
        form_.ShowContextMenu(*control_.PopupMenu, at);
        return 0;
    }
    return Default(msg, wParam, lParam);
}

bool ControlPeer::OnParentNotify(UINT msg, WPARAM wParam, LPARAM, LRESULT& result) {
    // The text colour of the component's font; a disabled control keeps the system's grey.
    bool field = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
    if (!field && msg != WM_CTLCOLORSTATIC && msg != WM_CTLCOLORBTN) return false;
    if (!IsWindowEnabled(Hwnd())) return false;
    HDC dc = reinterpret_cast<HDC>(wParam);
    int background = field ? COLOR_WINDOW : COLOR_BTNFACE;
    SetTextColor(dc, ColorOf(form_.FontOf(control_).Color));
    SetBkColor(dc, GetSysColor(background));
    // The system owns this brush, so nobody may delete it; it matches the colour set behind the
    // text.
    result = reinterpret_cast<LRESULT>(GetSysColorBrush(background));
    return true;
}

PaintHook& PaintHookForTests() {
    // Returned by reference, so that assigning to the call's result sets the hook; while it is
    // null, Guard() goes straight to painting.
    static PaintHook hook = nullptr;
    return hook;
}

bool ControlPeer::SelfPainted(UINT msg, WPARAM wParam, const std::function<void(HDC)>& paint, LRESULT& result) {
    switch (msg) {
    case WM_ERASEBKGND:
        // TRUE reports the background as erased: paint covers the whole window, and erasing first
        // would flicker.
        result = TRUE;
        return true;
    case WM_PAINT: {
        // EndPaint runs however the painting ends, so that a failure validates
        // the window and the system does not ask for the same paint again.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Hwnd(), &ps);
        struct End {
            HWND hwnd;
            PAINTSTRUCT& ps;
            ~End() { EndPaint(hwnd, &ps); }
        } end{Hwnd(), ps};
        result = 0;
        return Guard([&] { paint(dc); }, dc);
    }
    case WM_PRINTCLIENT:
        result = 0;
        // The device context comes from the sender, so there is no BeginPaint or EndPaint here.
        return Guard([&] { paint(reinterpret_cast<HDC>(wParam)); }, reinterpret_cast<HDC>(wParam));
    default:
        return false;
    }
}

bool ControlPeer::Guard(const std::function<void()>& paint, HDC dc) {
    try {
        if (PaintHook hook = PaintHookForTests()) hook(Hwnd());
        paint();
    } catch (...) {
        // The first failure goes on to the error box; the same failure again,
        // as every later paint of the window would bring it, is not shown a
        // second time: the window shows its plain face instead.
        RECT rc;
        GetClientRect(Hwnd(), &rc);
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        if (paintFailed_) return true;
        paintFailed_ = true;
        // The first failure leaves through SelfPainted(), where End still calls EndPaint on the
        // way out.
        throw;
    }
    return true;
}

std::unique_ptr<ControlPeer> MakeControlPeer(TControl& control, FormWindow& form, HWND parent, int id) {
    // The casts are unchecked, so Kind() must name the component's real class. A new kind needs a
    // case here besides its maker, or it ends in the InternalError.
    switch (control.Kind()) {
    case TComponentKind::Panel:
        return MakePanelPeer(static_cast<TPanel&>(control), form, parent, id);
    case TComponentKind::Label:
        return MakeLabelPeer(static_cast<TLabel&>(control), form, parent, id);
    case TComponentKind::ComboBox:
        return MakeComboBoxPeer(static_cast<TComboBox&>(control), form, parent, id);
    case TComponentKind::MaskEdit:
        return MakeMaskEditPeer(static_cast<TMaskEdit&>(control), form, parent, id);
    case TComponentKind::CheckBox:
        return MakeCheckBoxPeer(static_cast<TCheckBox&>(control), form, parent, id);
    case TComponentKind::SpeedButton:
        return MakeSpeedButtonPeer(static_cast<TSpeedButton&>(control), form, parent, id);
    default:
        throw base::InternalError("no native control for " + control.Name);
    }
}

} // namespace vcl::win32
