#include "vcl/win32/window_win.h"

#include <exception>
#include "base/errors.h"

#include "base/small_map.h"
#include "vcl/application.h"

namespace vcl::win32 {
namespace {

// All windows of ours on the one user-interface thread: the one way from a
// window to its object, for our own classes and subclassed controls alike. A
// subclassed control keeps its entry, with the procedure it had before, until
// it is destroyed, so that messages after its object let go still reach it.
// A few dozen windows: a search through one small vector is quick enough for
// every message.
struct Entry {
    Window* self = nullptr;
    WNDPROC original = nullptr; // subclassed controls only
};

base::SmallMap<HWND, Entry>& Registry() {
    static base::SmallMap<HWND, Entry> windows;
    return windows;
}

void Report(const std::exception& e) {
    try {
        Application->HandleException(e);
    } catch (...) {
        // The error box itself failed; there is nothing left to tell the user with.
    }
}

} // namespace

Window::~Window() { DestroyNow(); }

void Window::DestroyNow() {
    HWND hwnd = hwnd_;
    Kind kind = kind_;
    Detach(); // no message reaches this half-destroyed object any more
    if (hwnd && (kind == Kind::Own || kind == Kind::Subclassed)) DestroyWindow(hwnd);
}

Window* Window::FromHandle(HWND hwnd) {
    const Entry* entry = Registry().Find(hwnd);
    return entry ? entry->self : nullptr;
}

void Window::Attach(HWND hwnd, Kind kind) {
    hwnd_ = hwnd;
    kind_ = kind;
    Entry& entry = Registry()[hwnd];
    entry.self = this;
    // The control's own procedure is replaced by ours, which hands on what we
    // do not take. (The common controls' subclass chain would cost a lookup of
    // a window property on every message, a call to the server under Wine.)
    if (kind != Kind::Own && !entry.original)
        entry.original =
            reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
    original_ = entry.original;
}

void Window::Detach() {
    if (!hwnd_) return;
    if (Entry* entry = Registry().Find(hwnd_)) {
        if (entry->original) entry->self = nullptr; // our procedure stays and hands every message on
        else Registry().Erase(hwnd_);
    }
    hwnd_ = nullptr;
    kind_ = Kind::None;
    original_ = nullptr;
}

void Window::CreateOwn(const wchar_t* className, UINT classStyle, int background, DWORD exStyle, DWORD style,
                       const wchar_t* text, HWND parent, HMENU menuOrId, const RECT& bounds) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (!GetClassInfoExW(instance, className, &existing)) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = classStyle;
        wc.lpfnWndProc = WndProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background + 1));
        wc.lpszClassName = className;
        if (!RegisterClassExW(&wc)) throw base::InternalError("RegisterClassEx failed");
    }
    HWND hwnd = CreateWindowExW(exStyle, className, text, style, bounds.left, bounds.top, bounds.right - bounds.left,
                                bounds.bottom - bounds.top, parent, menuOrId, instance, this);
    if (!hwnd) throw base::InternalError("CreateWindowEx failed");
}

void Window::CreateStandard(const wchar_t* className, DWORD exStyle, DWORD style, const wchar_t* text, HWND parent,
                            int id, const RECT& bounds) {
    HWND hwnd = CreateWindowExW(exStyle, className, text, style, bounds.left, bounds.top, bounds.right - bounds.left,
                                bounds.bottom - bounds.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
    if (!hwnd) throw base::InternalError("CreateWindowEx failed");
    Attach(hwnd, Kind::Subclassed);
}

void Window::Subclass(HWND hwnd) {
    if (hwnd) Attach(hwnd, Kind::Borrowed);
}

LRESULT Window::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) { return Default(msg, wParam, lParam); }

LRESULT Window::Default(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (kind_ == Kind::Own || !original_) return DefWindowProcW(hwnd_, msg, wParam, lParam);
    return CallWindowProcW(original_, hwnd_, msg, wParam, lParam);
}

bool Window::OnParentNotify(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

bool Window::RouteToChild(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    HWND child = nullptr;
    switch (msg) {
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        child = reinterpret_cast<HWND>(lParam);
        break;
    case WM_NOTIFY:
        child = reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
        break;
    default:
        return false;
    }
    if (!child) return false;
    Window* target = FromHandle(child);
    // A combo box passes on the colour messages of its open list.
    if (!target && msg != WM_COMMAND && msg != WM_NOTIFY) target = FromHandle(GetParent(child));
    return target && target->OnParentNotify(msg, wParam, lParam, result);
}

LRESULT Window::Guarded(Window* self, UINT msg, WPARAM wParam, LPARAM lParam) {
    try {
        return self->HandleMessage(msg, wParam, lParam);
    } catch (const std::exception& e) {
        Report(e);
    } catch (...) {
        Report(base::InternalError("Unbekannte Ausnahme"));
    }
    return 0;
}

LRESULT CALLBACK Window::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (self) self->Attach(hwnd, Kind::Own);
    }
    Window* self = FromHandle(hwnd);
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        LRESULT result = Guarded(self, msg, wParam, lParam);
        self->Detach();
        self->OnDestroyed();
        return result;
    }
    return Guarded(self, msg, wParam, lParam);
}

LRESULT CALLBACK Window::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const Entry* entry = Registry().Find(hwnd);
    if (!entry) return DefWindowProcW(hwnd, msg, wParam, lParam);
    Window* self = entry->self;
    WNDPROC original = entry->original;
    if (msg == WM_NCDESTROY) {
        if (self) {
            self->Detach();
            self->OnDestroyed();
        }
        Registry().Erase(hwnd);
        return CallWindowProcW(original, hwnd, msg, wParam, lParam);
    }
    if (!self) return CallWindowProcW(original, hwnd, msg, wParam, lParam);
    return Guarded(self, msg, wParam, lParam);
}

std::wstring WindowText(HWND hwnd) {
    int length = GetWindowTextLengthW(hwnd);
    if (length <= 0) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    int n = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(n > 0 ? n : 0));
    return text;
}

} // namespace vcl::win32
