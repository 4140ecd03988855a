#include "vcl/win32/form_win.h"

#include <algorithm>
#include <climits>

#include "resource.h" // res/: ids shared with the resource script
#include "vcl/win32/loop_waits_win.h"
#include "vcl/win32/menu_win.h"
#include "vcl/win32/control_win.h"
#include "base/win32/text_win.h"
#include "vcl/win32/trace_win.h"

namespace vcl::win32 {

using base::win32::UniqueIcon;
using base::win32::Widen;
namespace {

// A tool window: slim caption with a close button only, no sizing frame. It
// still gets a taskbar button, being the application's only window.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW | WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
constexpr int kHintWidth = 400; // at 96 dpi

HICON LoadFormIcon(int metricX, int metricY, int dpi) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_FORM), IMAGE_ICON,
                                         MetricForDpi(metricX, dpi), MetricForDpi(metricY, dpi), 0));
}

} // namespace

FormWindow::FormWindow(TForm& form) : form_(form) {}

FormWindow::~FormWindow() {
    // The window goes first, while the fonts, icons and menu it uses still
    // exist. The form itself is being destroyed: it is not touched here.
    if (menu_) menu_->AttachTo(nullptr);
    tips_.reset();
    DestroyNow();
}

FormWindow* FormWindow::Of(const TForm& form) { return dynamic_cast<FormWindow*>(form.GetPeer()); }

const TFont& FormWindow::FontOf(const TControl& control) const {
    return control.ParentFont ? form_.Font : control.Font;
}

int FormWindow::RoomOf(const TControl& label) const {
    constexpr int kGap = 4;
    int right = label.Parent ? label.Parent->Width : form_.ClientWidth;
    for (const auto& c : form_.Components()) {
        const auto* other = dynamic_cast<const TControl*>(c.get());
        if (!other || other == &label || other->Parent != label.Parent || other->Left <= label.Left) continue;
        bool sameRow = other->Top < label.Top + label.Height && label.Top < other->Top + other->Height;
        if (sameRow) right = std::min(right, other->Left);
    }
    return right - label.Left - kGap;
}

void FormWindow::Register(ControlPeer* peer) { controls_.push_back(peer); }

void FormWindow::Unregister(ControlPeer* peer) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), peer), controls_.end());
}

HACCEL FormWindow::Accelerators() const { return menu_ ? menu_->Accelerators() : nullptr; }

void FormWindow::ShowContextMenu(TMenuItem& item, POINT at) {
    if (menu_) menu_->TrackContextMenu(item, at, Hwnd());
}

void FormWindow::Build() {
    VYR_TRACE("components made, native window begins");
    dpi_ = SystemDpi();
    CreateOwn(L"VYR.Form", 0, COLOR_BTNFACE, kExStyle, kStyle, Widen(form_.Caption).c_str(), nullptr, nullptr);
    form_.SetHandle(Hwnd());

    VYR_TRACE("window and icons made");
    tips_ = std::make_unique<Tooltip>(Hwnd());

    if (form_.Menu) {
        menu_ = std::make_shared<MenuBar>(*form_.Menu, form_);
        menu_->AttachTo(Hwnd());
        MenuBar::AttachPeers(menu_);
    }

    VYR_TRACE("tooltip and menu made");
    // Each control is made in place, at dpi_, with its font.
    CreateControls(nullptr, Hwnd());
    VYR_TRACE("controls made");
    // With per-monitor resolution the window takes that of the monitor it is on.
    int dpi = WindowDpi(Hwnd());
    ApplyDpi(dpi, nullptr, dpi != dpi_);
    VYR_TRACE("window placed");
}

void FormWindow::CreateControls(TControl* parent, HWND parentHwnd) {
    struct Child {
        TControl* control;
        std::size_t index;
    };
    std::vector<Child> children;
    const auto& components = form_.Components();
    for (size_t i = 0; i < components.size(); ++i) {
        auto* control = dynamic_cast<TControl*>(components[i].get());
        if (control && control->Parent == parent) children.push_back({control, i});
    }
    // The dialog manager tabs through controls in the order they were made:
    // focusable ones by their tab order first, the rest after them.
    std::stable_sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
        auto key = [](const TControl* c) { return c->TabOrder >= 0 ? c->TabOrder : INT_MAX; };
        return key(a.control) < key(b.control);
    });
    for (const Child& child : children) {
        auto peer = MakeControlPeer(*child.control, *this, parentHwnd, ComponentId(child.index));
        HWND hwnd = peer->Hwnd();
        child.control->AttachPeer(std::move(peer));
        CreateControls(child.control, hwnd);
    }
}

void FormWindow::SetIcons() {
    // The icons in the sizes of the window's resolution; the old ones go once replaced.
    UniqueIcon big(LoadFormIcon(SM_CXICON, SM_CYICON, dpi_));
    UniqueIcon small(LoadFormIcon(SM_CXSMICON, SM_CYSMICON, dpi_));
    if (big) SendMessageW(Hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.Get()));
    if (small) SendMessageW(Hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.Get()));
    if (big) bigIcon_ = std::move(big);
    if (small) smallIcon_ = std::move(small);
}

void FormWindow::ApplyDpi(int dpi, const RECT* suggested, bool layoutControls) {
    bool iconsChange = dpi != dpi_ || !bigIcon_;
    dpi_ = dpi;
    if (iconsChange) SetIcons();
    if (layoutControls)
        for (ControlPeer* peer : controls_) peer->Layout();
    if (tips_) tips_->SetMaxWidth(Scale(kHintWidth, dpi_));

    int clientWidth = Scale(form_.ClientWidth, dpi_);
    int clientHeight = Scale(form_.ClientHeight, dpi_);
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectForDpi(frame, kStyle, GetMenu(Hwnd()) != nullptr, kExStyle, dpi_);
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    // Placed and sized in one call: each call lays out the window's frame again.
    const auto place = [&] {
        int left, top;
        if (suggested) {
            left = suggested->left;
            top = suggested->top;
        } else {
            // Centred on the desktop that spans all monitors, never above or left of it.
            int deskLeft = GetSystemMetrics(SM_XVIRTUALSCREEN);
            int deskTop = GetSystemMetrics(SM_YVIRTUALSCREEN);
            left = std::max(deskLeft, deskLeft + (GetSystemMetrics(SM_CXVIRTUALSCREEN) - width) / 2);
            top = std::max(deskTop, deskTop + (GetSystemMetrics(SM_CYVIRTUALSCREEN) - height) / 2);
        }
        SetWindowPos(Hwnd(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    place();
    // A menu bar that wraps, or metrics that differ from the estimate: fit to the real client area.
    RECT client;
    GetClientRect(Hwnd(), &client);
    if (client.right != clientWidth || client.bottom != clientHeight) {
        width += clientWidth - client.right;
        height += clientHeight - client.bottom;
        place();
    }
}

HWND FormWindow::FirstTabStop() const {
    const ControlPeer* first = nullptr;
    for (const ControlPeer* peer : controls_) {
        HWND hwnd = peer->Hwnd();
        if (!hwnd || peer->Control().TabOrder < 0 || !(GetWindowLongW(hwnd, GWL_STYLE) & WS_TABSTOP)) continue;
        if (!IsWindowEnabled(hwnd) || !IsWindowVisible(hwnd)) continue;
        if (!first || peer->Control().TabOrder < first->Control().TabOrder) first = peer;
    }
    return first ? first->Hwnd() : nullptr;
}

void FormWindow::Show() {
    if (!Hwnd()) return;
    for (ControlPeer* peer : controls_) peer->BeforeShow();
    VYR_TRACE("showing");
    ShowWindow(Hwnd(), SW_SHOWNORMAL);
    VYR_TRACE("shown");
    UpdateWindow(Hwnd());
    VYR_TRACE("painted");
}

void FormWindow::RequestClose() {
    if (Hwnd() && !closing_) PostMessageW(Hwnd(), WM_CLOSE, 0, 0);
}

void FormWindow::OnDestroyed() { form_.SetHandle(nullptr); }

void FormWindow::ShowMenuHint(WPARAM wParam, LPARAM lParam) {
    // A highlighted item's hint stands beside it, also when the item is
    // disabled (its hint then says why).
    RECT where{};
    const std::wstring hint =
        menu_ && tips_ ? menu_->HintOf(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam), where)
                       : std::wstring();
    if (hint.empty()) {
        if (tips_) tips_->Untrack();
    } else {
        tips_->Track(hint, POINT{where.right + 2, where.top});
    }
}

void FormWindow::KeepFocusAcrossActivation(WPARAM wParam) {
    // As a dialog does: the focus leaves with the window and comes back to
    // where it was, or to the first control in tab order.
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(Hwnd(), focus)) lastFocus_ = focus;
    } else if (!HIWORD(wParam)) {
        HWND target = lastFocus_;
        if (!target || !IsWindow(target) || !IsChild(Hwnd(), target) || !IsWindowEnabled(target))
            target = FirstTabStop();
        if (target) SetFocus(target);
    }
}

LRESULT FormWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    switch (msg) {
    case WM_COMMAND:
        // From the menu (0) or a shortcut key (1); controls send their own handle.
        if (lParam == 0 && HIWORD(wParam) <= 1) {
            MainLoopWaits().RunIdle();
            if (menu_) menu_->Command(LOWORD(wParam));
            return 0;
        }
        break;
    case WM_INITMENU:
        // The menu's items show what the work left for an idle loop finds.
        MainLoopWaits().RunIdle();
        break;
    case WM_INITMENUPOPUP:
        if (menu_ && menu_->InitPopup(reinterpret_cast<HMENU>(wParam))) return 0;
        break;
    case WM_MENUSELECT:
        ShowMenuHint(wParam, lParam);
        break;
    case WM_EXITMENULOOP:
        if (tips_) tips_->Untrack();
        break;
    case WM_CLOSE:
        // Closing is never refused, and it ends the application.
        closing_ = true;
        if (!form_.Closed()) form_.Close();
        DestroyWindow(Hwnd());
        return 0;
    case WM_DESTROY:
        if (menu_) menu_->AttachTo(nullptr);
        PostQuitMessage(0);
        return 0;
    case WM_ACTIVATE:
        KeepFocusAcrossActivation(wParam);
        return 0;
    case WM_DPICHANGED:
        ApplyDpi(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return 0;
    default:
        break;
    }
    if (RouteToChild(msg, wParam, lParam, result)) return result;
    return Default(msg, wParam, lParam);
}

} // namespace vcl::win32
