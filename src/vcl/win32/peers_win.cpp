#include "vcl/win32/peers_win.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <stdexcept>

#include "vcl/win32/form_win.h"
#include "vcl/win32/handles.h"
#include "vcl/win32/text_win.h"

namespace vcl::win32 {

// ---- What every control shares.

ControlPeer::ControlPeer(TControl& control, FormWindow& form) : control_(control), form_(form) {
    form_.Register(this);
}

ControlPeer::~ControlPeer() {
    form_.Unregister(this);
    if (Tooltip* tips = form_.Tips()) tips->Remove(Hwnd());
    DestroyNow();
}

void ControlPeer::Created() {
    if (!control_.Enabled()) EnableWindow(Hwnd(), FALSE);
    SetHint(control_.Hint());
}

HFONT ControlPeer::Font() const { return form_.Fonts().Get(form_.FontOf(control_), form_.Dpi()); }

void ControlPeer::SetFont() { SendMessageW(Hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE); }

int ControlPeer::Scale(int value) const { return win32::Scale(value, form_.Dpi()); }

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

void ControlPeer::SetEnabled(bool enabled) { EnableWindow(Hwnd(), enabled); }

LRESULT ControlPeer::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT && control_.Cursor != TCursor::crDefault) {
        SetCursor(LoadCursorW(nullptr, control_.Cursor == TCursor::crHandPoint ? IDC_HAND : IDC_IBEAM));
        return TRUE;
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
    result = reinterpret_cast<LRESULT>(GetSysColorBrush(background));
    return true;
}

namespace {

// Windows that paint themselves whole: no background erase, and WM_PAINT and
// WM_PRINTCLIENT (through which themed children draw their parent) both draw.
template <class PaintFn>
bool SelfPainted(HWND hwnd, UINT msg, WPARAM wParam, PaintFn&& paint, LRESULT& result) {
    switch (msg) {
    case WM_ERASEBKGND:
        result = TRUE;
        return true;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        paint(dc);
        EndPaint(hwnd, &ps);
        result = 0;
        return true;
    }
    case WM_PRINTCLIENT:
        paint(reinterpret_cast<HDC>(wParam));
        result = 0;
        return true;
    default:
        return false;
    }
}

// ---- Panel: a container with a raised outer bevel of one pixel.

class PanelPeer : public ControlPeer {
public:
    PanelPeer(TPanel& panel, FormWindow& form, HWND parent, int id) : ControlPeer(panel, form) {
        CreateOwn(L"VYR.Panel", 0, COLOR_BTNFACE, WS_EX_CONTROLPARENT,
                  WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, L"", parent,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Bounds());
        Created();
    }

private:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        LRESULT result = 0;
        if (RouteToChild(msg, wParam, lParam, result)) return result;
        if (SelfPainted(Hwnd(), msg, wParam, [this](HDC dc) { Paint(dc); }, result)) return result;
        return ControlPeer::HandleMessage(msg, wParam, lParam);
    }

    void Paint(HDC dc) {
        RECT rc;
        GetClientRect(Hwnd(), &rc);
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &rc, BDR_RAISEDOUTER, BF_RECT);
    }
};

// ---- Label: sizes itself to its caption.

class LabelPeer : public ControlPeer {
public:
    LabelPeer(TLabel& label, FormWindow& form, HWND parent, int id)
        : ControlPeer(label, form), caption_(Widen(label.Caption())) {
        SIZE size = Measure();
        // SS_NOTIFY: a static control is otherwise transparent to the mouse, and shows no hint.
        CreateStandard(WC_STATICW, 0, WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOTIFY, caption_.c_str(), parent,
                       id, Bounds(size.cx, size.cy));
        SetFont();
        Created();
    }

    void SetCaption(const std::string& caption) override {
        std::wstring text = Widen(caption);
        if (text == caption_) return; // the same text: nothing to show or measure again
        caption_ = std::move(text);
        SetWindowTextW(Hwnd(), caption_.c_str());
        Layout();
    }

    void Layout() override {
        SetFont();
        SIZE size = Measure();
        Place(size.cx, size.cy);
        InvalidateRect(Hwnd(), nullptr, TRUE);
    }

private:
    // The caption's size in the control's font; the component knows its size
    // as the layout does, at 96 dpi.
    SIZE Measure() {
        SIZE size = TextExtent(Font(), caption_);
        control_.Width = MulDiv(size.cx, kDesignDpi, form_.Dpi());
        control_.Height = MulDiv(size.cy, kDesignDpi, form_.Dpi());
        return size;
    }

    std::wstring caption_;
};

// ---- Combo box: a list with an editable field and automatic completion.

class ComboBoxPeer;

// The combo box's own edit field, where typing is completed from the list.
class ComboField : public Window {
public:
    explicit ComboField(ComboBoxPeer& combo) : combo_(combo) {}
    void Attach(HWND field) { Subclass(field); }

private:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The field's colours are the combo box's.
    bool OnParentNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    ComboBoxPeer& combo_;
};

class ComboBoxPeer : public ControlPeer {
public:
    static constexpr int kVisibleItems = 8;

    ComboBoxPeer(TComboBox& combo, FormWindow& form, HWND parent, int id) : ControlPeer(combo, form), field_(*this) {
        std::vector<std::string> items = combo.Items();
        int index = combo.ItemIndex();
        // Once one combo box of this font and height has been fitted, the
        // others are made at its size, so that no resize follows.
        auto& fits = form_.ComboFits();
        auto known = fits.find({Font(), Scale(control_.Height)});
        bool fitted = known != fits.end();
        CreateStandard(WC_COMBOBOXW, 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                       L"", parent, id, fitted ? Bounds(Scale(control_.Width), known->second.windowHeight) : Bounds());
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        if (GetComboBoxInfo(Hwnd(), &info)) {
            list_ = info.hwndList;
            field_.Attach(info.hwndItem);
        }
        SendMessageW(Hwnd(), CB_SETMINVISIBLE, kVisibleItems, 0);
        // Font and size while the list is still empty: cheaper than with its items.
        SetFont();
        if (!fitted) {
            fits[{Font(), Scale(control_.Height)}] = Fit();
        } else if (known->second.fieldHeight > 0) {
            SendMessageW(Hwnd(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), known->second.fieldHeight);
        }
        // A new combo box is empty, with no item selected.
        for (const std::string& item : items)
            SendMessageW(Hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
        items_ = std::move(items);
        if (index >= 0) SetItemIndex(index);
        Created();
    }

    void SetItems(const std::vector<std::string>& items) override {
        FromCode code(*this);
        if (items != items_) {
            SendMessageW(Hwnd(), CB_RESETCONTENT, 0, 0);
            for (const std::string& item : items)
                SendMessageW(Hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
            items_ = items;
        } else {
            // The list it already holds: only the choice goes.
            SendMessageW(Hwnd(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        }
        SetWindowTextW(Hwnd(), L"");
    }

    void SetItemIndex(int index) override {
        FromCode code(*this);
        LRESULT count = SendMessageW(Hwnd(), CB_GETCOUNT, 0, 0);
        if (index < 0 || index >= count) {
            SendMessageW(Hwnd(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            SetWindowTextW(Hwnd(), L"");
        } else {
            SendMessageW(Hwnd(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        }
    }

    int ItemIndex() const override {
        if (!Hwnd()) return -1;
        return static_cast<int>(SendMessageW(Hwnd(), CB_GETCURSEL, 0, 0));
    }

    void SetText(const std::string& text) override {
        FromCode code(*this);
        SetWindowTextW(Hwnd(), Widen(text).c_str());
    }

    std::string Text() const override { return Narrow(WindowText(Hwnd())); }

    void Layout() override {
        SetFont();
        Fit();
        InvalidateRect(Hwnd(), nullptr, TRUE);
    }

    // Place and size in the current font; returns them for others alike.
    ComboFit Fit() {
        int height = Scale(control_.Height);
        LRESULT itemHeight = SendMessageW(Hwnd(), CB_GETITEMHEIGHT, 0, 0);
        // The height given to a drop-down combo box includes its open list.
        ComboFit fit{height + kVisibleItems * static_cast<int>(std::max<LRESULT>(itemHeight, 1)) + 2, 0};
        Place(Scale(control_.Width), fit.windowHeight);
        // The closed box is as high as its field; make it the layout's height.
        RECT rc;
        GetWindowRect(Hwnd(), &rc);
        int have = rc.bottom - rc.top;
        LRESULT fieldHeight = SendMessageW(Hwnd(), CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
        if (have != height && fieldHeight > 0 && fieldHeight + height - have > 0) {
            fit.fieldHeight = static_cast<int>(fieldHeight + height - have);
            SendMessageW(Hwnd(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), fit.fieldHeight);
        }
        return fit;
    }

    // A printable character typed into the field: when an item begins with
    // the text before the selection plus this character, that item is chosen
    // and the rest of it selected. False lets the field take the character.
    bool Complete(wchar_t ch) {
        if (ch < L' ' || ch == 0x7F || (ch >= 0xD800 && ch <= 0xDFFF)) return false;
        HWND field = field_.Hwnd();
        if (!field) return false;
        DWORD start = 0, end = 0;
        SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        std::wstring typed = WindowText(field).substr(0, start) + ch;
        LRESULT found = SendMessageW(Hwnd(), CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(typed.c_str()));
        if (found == CB_ERR) return false;
        {
            FromCode code(*this);
            SendMessageW(Hwnd(), CB_SETCURSEL, static_cast<WPARAM>(found), 0);
            SendMessageW(field, EM_SETSEL, typed.size(), -1);
        }
        control_.UserChanged();
        return true;
    }

    bool FieldColors(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        return ControlPeer::OnParentNotify(msg, wParam, lParam, result);
    }

private:
    bool OnParentNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (msg != WM_COMMAND) return ControlPeer::OnParentNotify(msg, wParam, lParam, result);
        if (fromCode_) return true;
        switch (HIWORD(wParam)) {
        case CBN_EDITCHANGE:
            // A text typed, deleted or pasted that no completion chose: no item is
            // selected. The list box is told directly, as CB_SETCURSEL -1 would
            // also empty the field.
            if (list_) SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            control_.UserChanged();
            break;
        case CBN_SELENDOK:
            control_.UserChanged();
            break;
        case CBN_SELCHANGE:
            // While the list is open, moving through it only previews; the
            // choice counts when the list closes on it (CBN_SELENDOK).
            if (!SendMessageW(Hwnd(), CB_GETDROPPEDSTATE, 0, 0)) control_.UserChanged();
            break;
        default:
            break;
        }
        result = 0;
        return true;
    }

    HWND list_ = nullptr;
    ComboField field_;
    std::vector<std::string> items_; // what the list holds
};

LRESULT ComboField::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CHAR && combo_.Complete(static_cast<wchar_t>(wParam))) return 0;
    return Default(msg, wParam, lParam);
}

bool ComboField::OnParentNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return combo_.FieldColors(msg, wParam, lParam, result);
}

// ---- Mask edit: four optional digits; every change goes through the mask's rules.

class MaskEditPeer : public ControlPeer {
public:
    MaskEditPeer(TMaskEdit& edit, FormWindow& form, HWND parent, int id) : ControlPeer(edit, form) {
        // A single-line border: the flat look of a field without 3-D edges.
        CreateStandard(WC_EDITW, 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
                       Widen(edit.DisplayText()).c_str(), parent, id, Bounds());
        SetFont();
        SetMargins();
        SendMessageW(Hwnd(), EM_SETLIMITTEXT, TMaskEdit::Positions, 0);
        Created();
    }

    // The framework hands over the text to show, "_" for an empty position.
    void SetText(const std::string& display) override {
        FromCode code(*this);
        SetWindowTextW(Hwnd(), Widen(mask::Display(display)).c_str());
    }

    std::string Text() const override { return mask::Read(Narrow(WindowText(Hwnd()))); }

    void Layout() override {
        ControlPeer::Layout();
        SetMargins();
    }

private:
    // Narrow margins, so that four digits fit the narrow field in any font.
    void SetMargins() {
        SendMessageW(Hwnd(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(Scale(1), Scale(1)));
    }

    std::string Display() const { return Narrow(WindowText(Hwnd())); }

    std::pair<int, int> Selection() const {
        DWORD start = 0, end = 0;
        SendMessageW(Hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {static_cast<int>(start), static_cast<int>(end)};
    }

    void Apply(const mask::Edit& edit) {
        bool changed = edit.display != Display();
        if (changed) {
            FromCode code(*this);
            SetWindowTextW(Hwnd(), Widen(edit.display).c_str());
        }
        SendMessageW(Hwnd(), EM_SETSEL, edit.caret, edit.caret);
        if (changed) control_.UserChanged();
    }

    void Paste() {
        std::wstring text;
        if (OpenClipboard(Hwnd())) {
            if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
                if (auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
                    text = p;
                    GlobalUnlock(data);
                }
            }
            CloseClipboard();
        }
        auto [start, end] = Selection();
        Apply(mask::Paste(Display(), start, end, Narrow(text)));
    }

    void Cut() {
        auto [start, end] = Selection();
        if (start == end) return;
        SendMessageW(Hwnd(), WM_COPY, 0, 0);
        Apply(mask::Delete(Display(), start, end));
    }

    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_CHAR: {
            auto [start, end] = Selection();
            switch (wParam) {
            case VK_BACK:
                Apply(mask::Backspace(Display(), start, end));
                return 0;
            case 0x16: // Ctrl+V
                Paste();
                return 0;
            case 0x18: // Ctrl+X
                Cut();
                return 0;
            case 0x1A: // Ctrl+Z: the field's undo knows nothing of the mask
                return 0;
            default:
                if (wParam < L' ') return Default(msg, wParam, lParam); // Ctrl+C, Ctrl+A, Enter, ...
                // Anything but a digit changes nothing, the selection included.
                if (wParam < L'0' || wParam > L'9') return 0;
                Apply(mask::TypeChar(Display(), start, end, static_cast<char32_t>(wParam)));
                return 0;
            }
        }
        case WM_KEYDOWN:
            if (wParam == VK_DELETE) {
                if (GetKeyState(VK_SHIFT) < 0) {
                    Cut();
                } else {
                    auto [start, end] = Selection();
                    Apply(mask::Delete(Display(), start, end));
                }
                return 0;
            }
            if (wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0) {
                Paste();
                return 0;
            }
            break;
        case WM_PASTE:
            Paste();
            return 0;
        case WM_CUT:
            Cut();
            return 0;
        case WM_CLEAR: {
            auto [start, end] = Selection();
            if (start != end) Apply(mask::Delete(Display(), start, end));
            return 0;
        }
        case WM_UNDO:
        case EM_UNDO:
            return 0;
        default:
            break;
        }
        return ControlPeer::HandleMessage(msg, wParam, lParam);
    }
};

// ---- Check box: the box left of its caption.

class CheckBoxPeer : public ControlPeer {
public:
    CheckBoxPeer(TCheckBox& box, FormWindow& form, HWND parent, int id) : ControlPeer(box, form) {
        bool checked = box.Checked();
        CreateStandard(WC_BUTTONW, 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                       Widen(box.Caption()).c_str(), parent, id, Bounds());
        SetFont();
        SendMessageW(Hwnd(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
        Created();
    }

    void SetCaption(const std::string& caption) override { SetWindowTextW(Hwnd(), Widen(caption).c_str()); }
    void SetChecked(bool checked) override {
        SendMessageW(Hwnd(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    bool Checked() const override { return SendMessageW(Hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

private:
    bool OnParentNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (msg != WM_COMMAND) return ControlPeer::OnParentNotify(msg, wParam, lParam, result);
        if (HIWORD(wParam) == BN_CLICKED) control_.UserChanged();
        result = 0;
        return true;
    }
};

// ---- Speed button: a raised push button for the mouse only. It never takes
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
    bool Draw(HWND hwnd, HDC dc, int state, const RECT& rc) const {
        if (!open_ || !isAppThemed_()) return false;
        HTHEME theme = open_(hwnd, L"BUTTON");
        if (!theme) return false;
        bool ok = SUCCEEDED(draw_(theme, dc, BP_PUSHBUTTON, state, &rc, nullptr));
        close_(theme);
        return ok;
    }

private:
    Themes() {
        wchar_t dir[MAX_PATH];
        UINT n = GetSystemDirectoryW(dir, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return;
        module_.Reset(LoadLibraryW((std::wstring(dir, n) + L"\\uxtheme.dll").c_str()));
        if (!module_) return;
        isAppThemed_ = Function<BOOL(WINAPI*)()>("IsAppThemed");
        open_ = Function<HTHEME(WINAPI*)(HWND, LPCWSTR)>("OpenThemeData");
        close_ = Function<HRESULT(WINAPI*)(HTHEME)>("CloseThemeData");
        draw_ = Function<HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*)>("DrawThemeBackground");
        if (!isAppThemed_ || !close_ || !draw_) open_ = nullptr;
    }
    template <class Fn> Fn Function(const char* name) {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module_.Get(), name)));
    }
    UniqueModule module_;
    BOOL(WINAPI* isAppThemed_)() = nullptr;
    HTHEME(WINAPI* open_)(HWND, LPCWSTR) = nullptr;
    HRESULT(WINAPI* close_)(HTHEME) = nullptr;
    HRESULT(WINAPI* draw_)(HTHEME, HDC, int, int, const RECT*, const RECT*) = nullptr;
};

class SpeedButtonPeer : public ControlPeer {
public:
    SpeedButtonPeer(TSpeedButton& button, FormWindow& form, HWND parent, int id)
        : ControlPeer(button, form), button_(button), caption_(Widen(button.Caption())) {
        CreateOwn(L"VYR.SpeedButton", 0, COLOR_BTNFACE, 0, WS_CHILD | WS_VISIBLE, caption_.c_str(), parent,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Bounds());
        Created();
    }

    void SetCaption(const std::string& caption) override {
        caption_ = Widen(caption);
        SetWindowTextW(Hwnd(), caption_.c_str());
        InvalidateRect(Hwnd(), nullptr, TRUE);
    }

private:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        LRESULT result = 0;
        if (SelfPainted(Hwnd(), msg, wParam, [this](HDC dc) { Paint(dc); }, result)) return result;
        switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            SetCapture(Hwnd());
            tracking_ = true;
            SetDown(true);
            return 0;
        case WM_MOUSEMOVE:
            if (!hot_) {
                hot_ = true;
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
            bool click = tracking_ && Inside(lParam);
            tracking_ = false;
            SetDown(false);
            if (GetCapture() == Hwnd()) ReleaseCapture();
            if (click) button_.Click();
            return 0;
        }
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
        POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        RECT rc;
        GetClientRect(Hwnd(), &rc);
        return PtInRect(&rc, pt);
    }

    void SetDown(bool down) {
        if (down == down_) return;
        down_ = down;
        InvalidateRect(Hwnd(), nullptr, FALSE);
    }

    void Paint(HDC dc) {
        RECT rc;
        GetClientRect(Hwnd(), &rc);
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        bool enabled = IsWindowEnabled(Hwnd());
        int state = !enabled ? PBS_DISABLED : down_ ? PBS_PRESSED : hot_ ? PBS_HOT : PBS_NORMAL;
        if (!Themes::Get().Draw(Hwnd(), dc, state, rc)) {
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

std::unique_ptr<ControlPeer> MakeControlPeer(TControl& control, FormWindow& form, HWND parent, int id) {
    switch (control.Kind()) {
    case TComponentKind::Panel: return std::make_unique<PanelPeer>(static_cast<TPanel&>(control), form, parent, id);
    case TComponentKind::Label: return std::make_unique<LabelPeer>(static_cast<TLabel&>(control), form, parent, id);
    case TComponentKind::ComboBox:
        return std::make_unique<ComboBoxPeer>(static_cast<TComboBox&>(control), form, parent, id);
    case TComponentKind::MaskEdit:
        return std::make_unique<MaskEditPeer>(static_cast<TMaskEdit&>(control), form, parent, id);
    case TComponentKind::CheckBox:
        return std::make_unique<CheckBoxPeer>(static_cast<TCheckBox&>(control), form, parent, id);
    case TComponentKind::SpeedButton:
        return std::make_unique<SpeedButtonPeer>(static_cast<TSpeedButton&>(control), form, parent, id);
    default:
        throw std::logic_error("no native control for " + control.Name);
    }
}

} // namespace vcl::win32
