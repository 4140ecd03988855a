// The form's one tooltip control: a tool per control that shows a hint.
#pragma once
#include <windows.h>

#include <string>

#include "base/small_map.h"
#include "vcl/win32/window_win.h"

namespace vcl::win32 {

class Tooltip : public Window {
public:
    explicit Tooltip(HWND owner);
    // Shows text when the mouse rests on the control; an empty text removes the tool.
    void Set(HWND control, const std::wstring& text);
    void Remove(HWND control);
    // Shows hint at a point on the screen until Untrack, whatever the mouse
    // does: the hint of a menu item while it is highlighted. A sign that the
    // tooltip's font cannot draw (an arrow) is shown by plain characters.
    void Track(const std::wstring& hint, POINT at);
    void Untrack();
    // Long hints wrap at this width.
    void SetMaxWidth(int pixels);

private:
    base::SmallMap<HWND, HWND> tools_; // control -> its parent, which the tool is registered with
    bool tracking_ = false;
};

} // namespace vcl::win32
