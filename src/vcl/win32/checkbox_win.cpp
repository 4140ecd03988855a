/*
 * Puts a native auto-toggling button behind a TCheckBox: changes from code go to it as messages,
 * its state is read back from it, and a click is reported through control_.UserChanged(). When the
 * form's fonts replace the one asked for, the caption is fitted into the control's width less the
 * room measured for the box.
 */
#include "vcl/win32/control_win.h"

#include <commctrl.h>

#include "vcl/win32/form_win.h"
#include "base/win32/text_win.h"

namespace vcl::win32 {

using base::win32::Widen;
namespace {

// Check box: the box left of its caption.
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

    void SetCaption(const std::string& caption) override {
        SetWindowTextW(Hwnd(), Widen(caption).c_str());
        // A replaced font is sized to the caption, so a new caption may need another size.
        if (form_.Fonts().Replaced(form_.FontOf(control_))) SetFont();
    }
    void SetChecked(bool checked) override {
        // BM_SETCHECK sends no BN_CLICKED, so a change from code needs no FromCode guard.
        SendMessageW(Hwnd(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    bool Checked() const override { return SendMessageW(Hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

private:
    HFONT Font() const override {
        const TFont& font = form_.FontOf(control_);
        if (!form_.Fonts().Replaced(font)) return ControlPeer::Font();
        std::wstring caption = Widen(static_cast<const TCheckBox&>(control_).Caption());
        return form_.Fonts().Fitting(font, form_.Dpi(), {caption}, Scale(control_.Width) - BoxWidth(caption));
    }

    // The room that the box and its gap take beside the caption, as the
    // control itself measures it in the font asked for.
    int BoxWidth(const std::wstring& caption) const {
        // The base font is named outright: the virtual Font() calls BoxWidth, so using it here
        // could recurse without end.
        HFONT font = ControlPeer::Font();
        HFONT old = reinterpret_cast<HFONT>(SendMessageW(Hwnd(), WM_GETFONT, 0, 0));
        SendMessageW(Hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        SIZE ideal{};
        bool known = SendMessageW(Hwnd(), BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)) && ideal.cx > 0;
        SendMessageW(Hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(old), FALSE);
        int box = known ? ideal.cx - TextExtent(font, caption).cx : 0;
        // An ideal width of 90 with a caption 70 wide leaves 20; a failed query leaves 0, and
        // Scale(17) is the least returned.
        return std::max(box, Scale(17));
    }

    bool OnParentNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (msg != WM_COMMAND) return ControlPeer::OnParentNotify(msg, wParam, lParam, result);
        // The button has already toggled itself when BN_CLICKED arrives, so Checked() gives the
        // new state here.
        if (HIWORD(wParam) == BN_CLICKED) control_.UserChanged();
        result = 0;
        return true;
    }
};

} // namespace

std::unique_ptr<ControlPeer> MakeCheckBoxPeer(TCheckBox& control, FormWindow& form, HWND parent, int id) {
    return std::make_unique<CheckBoxPeer>(control, form, parent, id);
}

} // namespace vcl::win32
