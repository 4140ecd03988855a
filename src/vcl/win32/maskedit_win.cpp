/*
 * Wraps a native single-line edit whose text changes by the mask's rules and not by the control's
 * own editing. HandleMessage catches the keys and messages that would alter the text and passes
 * the shown text and the selection to the mask functions, and Apply writes the result back. The
 * window's text is the only copy kept here, read afresh for each change. Apply reports the user's
 * changes to the component; SetText makes no such report.
 */
#include "vcl/win32/control_win.h"

#include <commctrl.h>

#include "vcl/win32/form_win.h"
#include "base/win32/text_win.h"

namespace vcl::win32 {

using base::win32::Narrow;
using base::win32::Widen;
namespace {

// Mask edit: four optional digits; every change goes through the mask's rules.
class MaskEditPeer : public ControlPeer {
public:
    MaskEditPeer(TMaskEdit& edit, FormWindow& form, HWND parent, int id) : ControlPeer(edit, form) {
        // A single-line border: the flat look of a field without 3-D edges.
        CreateStandard(WC_EDITW, 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
                       Widen(edit.DisplayText()).c_str(), parent, id, Bounds());
        SetFont();
        // After the font, because an edit control may reset its margins when it gets a new one;
        // Layout keeps the same order.
        SetMargins();
        SendMessageW(Hwnd(), EM_SETLIMITTEXT, TMaskEdit::Positions, 0);
        Created();
    }

    // The framework hands over the text to show, already masked: "_" for an
    // empty position.
    void SetText(const std::string& display) override {
        FromCode code(*this);
        SetWindowTextW(Hwnd(), Widen(display).c_str());
    }

    std::string Text() const override { return Narrow(WindowText(Hwnd())); }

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
        // Compared before the window is written to. An edit that leaves the text as it is still
        // places the caret but reports no change.
        bool changed = edit.display != Display();
        if (changed) {
            FromCode code(*this);
            SetWindowTextW(Hwnd(), Widen(edit.display).c_str());
        }
        // Setting the text moves the caret to the start, so it is placed afterwards. UserChanged
        // comes last, so that it finds text and caret in their new state.
        SendMessageW(Hwnd(), EM_SETSEL, edit.caret, edit.caret);
        if (changed) control_.UserChanged();
    }

    void Paste() {
        std::wstring text;
        if (OpenClipboard(Hwnd())) {
            if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
                if (auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
                    // Copied while locked, as the memory stays the clipboard's. If there is no
                    // text to be had, the mask is given an empty string.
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
        // With nothing selected the clipboard keeps its contents. Otherwise the copy must come
        // before the deletion, and it takes the "_" of empty positions along.
        if (start == end) return;
        SendMessageW(Hwnd(), WM_COPY, 0, 0);
        Apply(mask::Delete(Display(), start, end));
    }

    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_CHAR: {
            auto [start, end] = Selection();
            // Ctrl with a letter arrives as the letter's code less 0x40: V is 0x56, so 0x16.
            // Returning 0 keeps the control from acting on the character itself.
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
            // Delete produces no WM_CHAR, so it is handled here. With no selection, start equals
            // end and both give the caret's place.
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
        // The field's own context menu sends these messages, so they take the same path through
        // the mask as the keys.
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

} // namespace

std::unique_ptr<ControlPeer> MakeMaskEditPeer(TMaskEdit& control, FormWindow& form, HWND parent, int id) {
    return std::make_unique<MaskEditPeer>(control, form, parent, id);
}

} // namespace vcl::win32
