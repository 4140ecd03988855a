// The form's top-level window: a tool window with a menu bar, centred on the
// desktop, holding the controls, the tooltip and the fonts, scaled to the
// screen's resolution.
#pragma once
#include <windows.h>

#include <memory>
#include <vector>

#include "vcl/form.h"
#include "vcl/win32/gdi_win.h"
#include "base/small_map.h"
#include "base/win32/handles_win.h"
#include "vcl/win32/tooltip_win.h"
#include "vcl/win32/window_win.h"

namespace vcl::win32 {

class ControlPeer;
class MenuBar;

// The window id of the form's component at index in the window's description:
// each control and menu item has its own, so that assistive tools can tell
// them apart and a menu command names its item.
constexpr int ComponentId(std::size_t index) { return 100 + static_cast<int>(index); }

// A drop-down combo box's window height (its list included) and the height
// its field was given, or 0 when the font's own fitted.
struct ComboFit {
    int windowHeight;
    int fieldHeight;
};

class FormWindow : public Window, public Peer {
public:
    explicit FormWindow(TForm& form);
    ~FormWindow() override;

    // The form's native side, or null before it has one.
    static FormWindow* Of(const TForm& form);

    // Creates the window (hidden), every control and the menu.
    void Build();
    // Makes the window visible for the first time.
    void Show();
    // Closes the window soon, from the message loop.
    void RequestClose();
    // Keys of the menu's shortcuts, for the message loop.
    HACCEL Accelerators() const;
    // Shows the sub-menu of item as a context menu at a point on the screen.
    void ShowContextMenu(TMenuItem& item, POINT at);

    int Dpi() const { return dpi_; }
    FontCache& Fonts() { return fonts_; }
    Tooltip* Tips() { return tips_.get(); }
    // What the first combo box of a font and height measured, by font and height.
    base::SmallMap<std::pair<HFONT, int>, ComboFit>& ComboFits() { return comboFits_; }
    const TFont& FontOf(const TControl& control) const;
    // The width at 96 dpi that a label's caption may take: up to the nearest
    // control right of it in its row, less a small gap.
    int RoomOf(const TControl& label) const;
    void Register(ControlPeer* peer);
    void Unregister(ControlPeer* peer);

private:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnDestroyed() override;
    void CreateControls(TControl* parent, HWND parentHwnd);
    // Scales the window to dpi; the controls too unless they are already made at it.
    void ApplyDpi(int dpi, const RECT* suggested, bool layoutControls = true);
    HWND FirstTabStop() const;
    // A highlighted menu item's hint beside it (WM_MENUSELECT).
    void ShowMenuHint(WPARAM wParam, LPARAM lParam);
    // The focus leaves with the window and comes back with it (WM_ACTIVATE).
    void KeepFocusAcrossActivation(WPARAM wParam);
    void SetIcons();

    TForm& form_;
    FontCache fonts_; // first member: outlives every use of its fonts
    base::win32::UniqueIcon bigIcon_, smallIcon_;
    std::unique_ptr<Tooltip> tips_;
    std::shared_ptr<MenuBar> menu_;
    std::vector<ControlPeer*> controls_;
    base::SmallMap<std::pair<HFONT, int>, ComboFit> comboFits_;
    int dpi_ = kDesignDpi;
    bool closing_ = false;
    HWND lastFocus_ = nullptr;
};

} // namespace vcl::win32
