// One native window and the object that handles its messages. Windows of our
// own classes are registered with their object at WM_NCCREATE, standard
// controls when they are subclassed; both find it in the one registry. Either
// way every message goes through HandleMessage, and no C++ exception unwinds
// through Windows code: it is shown in the error box.
#pragma once
#include <windows.h>

#include <string>

namespace vcl::win32 {

class Window {
public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND Hwnd() const { return hwnd_; }
    // The object behind one of our windows, or null for any other window.
    static Window* FromHandle(HWND hwnd);

protected:
    // A window of one of our own classes, registered on first use, made at
    // bounds (in the parent's client coordinates).
    void CreateOwn(const wchar_t* className, UINT classStyle, int background, DWORD exStyle, DWORD style,
                   const wchar_t* text, HWND parent, HMENU menuOrId, const RECT& bounds = {});
    // A standard control (EDIT, COMBOBOX, ...), subclassed, made at bounds.
    void CreateStandard(const wchar_t* className, DWORD exStyle, DWORD style, const wchar_t* text, HWND parent, int id,
                        const RECT& bounds = {});
    // Subclasses a window that another owns (a combo box's field); it is
    // never destroyed from here.
    void Subclass(HWND hwnd);

    virtual LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // Destroys the window now (if we own it), without routing its last
    // messages here: for destructors of derived objects, whose members the
    // window may still use while it goes.
    void DestroyNow();

    // What the window would do without us.
    LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam);

    // A message that a child control sends its parent (WM_COMMAND, WM_NOTIFY,
    // WM_CTLCOLOR*), handed to the child's object. True if it took it.
    virtual bool OnParentNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // For containers: passes such a message on to the child it came from.
    static bool RouteToChild(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // Called once the window is gone (WM_NCDESTROY); Hwnd() is null from then on.
    virtual void OnDestroyed() {}

private:
    enum class Kind { None, Own, Subclassed, Borrowed };
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT Guarded(Window* self, UINT msg, WPARAM wParam, LPARAM lParam);
    void Attach(HWND hwnd, Kind kind);
    void Detach();

    HWND hwnd_ = nullptr;
    Kind kind_ = Kind::None;
    WNDPROC original_ = nullptr; // a subclassed control's own procedure
};

// The window's text, whatever its length.
std::wstring WindowText(HWND hwnd);

} // namespace vcl::win32
