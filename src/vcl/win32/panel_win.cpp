/*
 * Makes the native window behind a TPanel, which offers each message first to its child controls,
 * then to its own painting, and last to the shared control handling.
 */
#include "vcl/win32/control_win.h"

#include "vcl/win32/form_win.h"
#include "base/win32/text_win.h"

namespace vcl::win32 {
namespace {

// Panel: a container with a raised outer bevel of one pixel.
class PanelPeer : public ControlPeer {
public:
    PanelPeer(TPanel& panel, FormWindow& form, HWND parent, int id) : ControlPeer(panel, form) {
        // WS_EX_CONTROLPARENT lets Tab reach the controls inside; WS_CLIPCHILDREN keeps the
        // panel's fill from painting over them.
        CreateOwn(L"VYR.Panel", 0, COLOR_BTNFACE, WS_EX_CONTROLPARENT,
                  WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, L"", parent,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Bounds());
        Created();
    }

private:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        LRESULT result = 0;
        // Standard controls send WM_COMMAND and the WM_CTLCOLOR messages to their parent, here the
        // panel, so these must be passed back.
        if (RouteToChild(msg, wParam, lParam, result)) return result;
        if (SelfPainted(
                msg, wParam, [this](HDC dc) { Paint(dc); }, result))
            return result;
        return ControlPeer::HandleMessage(msg, wParam, lParam);
    }

    void Paint(HDC dc) {
        RECT rc;
        GetClientRect(Hwnd(), &rc);
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        // Must follow the fill, which covers the whole client area, edge included.
        DrawEdge(dc, &rc, BDR_RAISEDOUTER, BF_RECT);
    }
};

} // namespace

std::unique_ptr<ControlPeer> MakePanelPeer(TPanel& control, FormWindow& form, HWND parent, int id) {
    return std::make_unique<PanelPeer>(control, form, parent, id);
}

} // namespace vcl::win32
