#include "vcl/win32/gdi_win.h"

#include <algorithm>

#include "vcl/win32/text_win.h"

namespace vcl::win32 {
namespace {

// Functions of newer systems, looked up so that the program still starts on older ones.
template <class Fn> Fn User32Function(const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

} // namespace

int SystemDpi() {
    static const auto getDpiForSystem = User32Function<UINT(WINAPI*)()>("GetDpiForSystem");
    if (getDpiForSystem) return static_cast<int>(getDpiForSystem());
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kDesignDpi;
}

int WindowDpi(HWND hwnd) {
    static const auto getDpiForWindow = User32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    UINT dpi = getDpiForWindow && hwnd ? getDpiForWindow(hwnd) : 0;
    return dpi > 0 ? static_cast<int>(dpi) : SystemDpi();
}

int MetricForDpi(int index, int dpi) {
    static const auto forDpi = User32Function<int(WINAPI*)(int, UINT)>("GetSystemMetricsForDpi");
    if (forDpi) return forDpi(index, static_cast<UINT>(dpi));
    return MulDiv(GetSystemMetrics(index), dpi, SystemDpi());
}

void AdjustWindowRectForDpi(RECT& rect, DWORD style, bool menu, DWORD exStyle, int dpi) {
    static const auto adjustForDpi =
        User32Function<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    if (adjustForDpi && adjustForDpi(&rect, style, menu, exStyle, static_cast<UINT>(dpi))) return;
    AdjustWindowRectEx(&rect, style, menu, exStyle);
}

COLORREF ColorOf(std::uint32_t color) {
    if (color & 0x80000000u) return GetSysColor(static_cast<int>(color & 0xFF));
    return static_cast<COLORREF>(color & 0xFFFFFF);
}

HFONT FontCache::Get(const TFont& font, int dpi) {
    Key key{font.Name, font.Height, font.Bold, font.AnsiCharset, dpi};
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second.Get();

    LOGFONTW lf{};
    // Height is the character height in pixels at 96 dpi (a negative lfHeight).
    lf.lfHeight = -Scale(font.Height, dpi);
    lf.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
    // A missing face is left to the system's font mapper.
    lf.lfCharSet = font.AnsiCharset ? ANSI_CHARSET : DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    std::wstring face = Widen(font.Name);
    face.resize(std::min<size_t>(face.size(), LF_FACESIZE - 1));
    face.copy(lf.lfFaceName, face.size());

    UniqueFont created(CreateFontIndirectW(&lf));
    HFONT handle = created.Get();
    if (!handle) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    fonts_.emplace(key, std::move(created));
    return handle;
}

SIZE TextExtent(HFONT font, const std::wstring& text) {
    SIZE size{0, 0};
    HDC dc = GetDC(nullptr);
    if (!dc) return size;
    HGDIOBJ old = SelectObject(dc, font);
    RECT rect{0, 0, 0, 0};
    if (text.empty()) {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        size.cy = tm.tmHeight;
    } else {
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_CALCRECT | DT_EXPANDTABS | DT_NOCLIP);
        size = {rect.right - rect.left, rect.bottom - rect.top};
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size;
}

} // namespace vcl::win32
