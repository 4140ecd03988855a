#include "vcl/win32/control_win.h"

#include <commctrl.h>

#include "vcl/win32/form_win.h"
#include "base/win32/text_win.h"

namespace vcl::win32 {

using base::win32::Widen;
namespace {

// Label: sizes itself to its caption.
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
    HFONT Font() const override {
        const TFont& font = form_.FontOf(control_);
        if (!form_.Fonts().Replaced(font)) return ControlPeer::Font();
        return form_.Fonts().Fitting(font, form_.Dpi(), {caption_}, Scale(form_.RoomOf(control_)));
    }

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

} // namespace

std::unique_ptr<ControlPeer> MakeLabelPeer(TLabel& control, FormWindow& form, HWND parent, int id) {
    return std::make_unique<LabelPeer>(control, form, parent, id);
}

} // namespace vcl::win32
