#include "vcl/win32/control_win.h"

#include <commctrl.h>

#include "vcl/application.h"
#include "vcl/win32/accessible_win.h"
#include "vcl/win32/form_win.h"
#include "base/win32/text_win.h"

namespace vcl::win32 {

using base::win32::Narrow;
using base::win32::Widen;
namespace {

// Combo box: a list with an editable field and automatic completion.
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
        const ComboFit* known = fits.Find({Font(), Scale(control_.Height)});
        bool fitted = known != nullptr;
        CreateStandard(WC_COMBOBOXW, 0,
                       WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, L"", parent,
                       id, fitted ? Bounds(Scale(control_.Width), known->windowHeight) : Bounds());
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
            fits.Add({Font(), Scale(control_.Height)}, Fit());
        } else if (known->fieldHeight > 0) {
            SendMessageW(Hwnd(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), known->fieldHeight);
        }
        // A new combo box is empty, with no item selected. Its list is put in
        // when first needed: the load's texts often replace it before the
        // window shows, and under Wine every item costs.
        items_ = std::move(items);
        if (index >= 0) SetItemIndex(index);
        Created();
    }

    void SetItems(const std::vector<std::string>& items) override {
        FromCode code(*this);
        const bool changed = items != items_;
        if (!filled_) {
            items_ = items; // nothing put in yet, so nothing chosen either
        } else if (changed) {
            SendMessageW(Hwnd(), CB_RESETCONTENT, 0, 0);
            Fill(items);
        } else if (SendMessageW(Hwnd(), CB_GETCURSEL, 0, 0) != CB_ERR) {
            // The list it already holds: only the choice goes.
            SendMessageW(Hwnd(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        }
        // Other items may need another size of a stand-in font.
        if (changed && form_.Fonts().Replaced(form_.FontOf(control_))) Layout();
        // An empty field is left alone: under Wine each text set costs as
        // much as a selection.
        if (GetWindowTextLengthW(Hwnd()) > 0) SetWindowTextW(Hwnd(), L"");
    }

    void BeforeShow() override { Realize(); }

    HFONT Font() const override {
        const TFont& font = form_.FontOf(control_);
        if (!form_.Fonts().Replaced(font)) return ControlPeer::Font();
        std::vector<std::wstring> items;
        for (const std::string& item : static_cast<const TComboBox&>(control_).Items()) items.push_back(Widen(item));
        return form_.Fonts().Fitting(font, form_.Dpi(), items, FieldRoom());
    }

    void SetItemIndex(int index) override {
        FromCode code(*this);
        Realize();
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
        Realize();
        LRESULT found =
            SendMessageW(Hwnd(), CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(typed.c_str()));
        if (found == CB_ERR) return false;
        {
            FromCode code(*this);
            SendMessageW(Hwnd(), CB_SETCURSEL, static_cast<WPARAM>(found), 0);
            SendMessageW(field, EM_SETSEL, typed.size(), -1);
        }
        control_.UserChanged();
        return true;
    }

    bool DroppedDown() const override { return SendMessageW(Hwnd(), CB_GETDROPPEDSTATE, 0, 0) != 0; }

    // The width that an item's text has in the field.
    int FieldRoom() const {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        if (!GetComboBoxInfo(Hwnd(), &info)) return Scale(control_.Width);
        LRESULT margins = info.hwndItem ? SendMessageW(info.hwndItem, EM_GETMARGINS, 0, 0) : 0;
        return info.rcItem.right - info.rcItem.left - LOWORD(margins) - HIWORD(margins);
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
        case CBN_CLOSEUP:
            DispatchEvent(static_cast<TComboBox&>(control_).OnCloseUp, &control_);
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

    // Puts the items into the empty list.
    void Fill(std::vector<std::string> items) {
        for (const std::string& item : items)
            SendMessageW(Hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
        items_ = std::move(items);
        filled_ = true;
    }
    // The list as it stands, put in where it is not yet.
    void Realize() {
        if (!filled_) Fill(items_);
    }

    HWND list_ = nullptr;
    ComboField field_;
    std::vector<std::string> items_; // what the list holds, or will once filled
    bool filled_ = false;
};

LRESULT ComboField::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The field, where the focus is, carries the combo box's name.
    LRESULT result = 0;
    if (msg == WM_GETOBJECT && AnswerGetObject(Hwnd(), wParam, lParam, combo_.AccessibleName(), result)) return result;
    if (msg == WM_CHAR && combo_.Complete(static_cast<wchar_t>(wParam))) return 0;
    return Default(msg, wParam, lParam);
}

bool ComboField::OnParentNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return combo_.FieldColors(msg, wParam, lParam, result);
}

} // namespace

std::unique_ptr<ControlPeer> MakeComboBoxPeer(TComboBox& control, FormWindow& form, HWND parent, int id) {
    return std::make_unique<ComboBoxPeer>(control, form, parent, id);
}

} // namespace vcl::win32
