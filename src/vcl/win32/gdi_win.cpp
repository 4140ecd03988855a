#include "vcl/win32/gdi_win.h"

#include <algorithm>

#include "base/win32/system_function_win.h"
#include "base/win32/text_win.h"

namespace vcl::win32 {

using base::win32::UniqueFont;
using base::win32::User32Function;
using base::win32::Widen;

int MetricForDpi(int index, int dpi) {
    // Looked up once at run time, since older Windows versions lack the function. Without it the
    // system-wide metric is scaled: 32 pixels at a system resolution of 96 become 48 at 144 dpi.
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
    // The low byte is the system colour's index, so 0x8000000F asks for index 15. Other values
    // keep their low 24 bits in COLORREF's own order, red in the lowest byte.
    if (color & 0x80000000u) return GetSysColor(static_cast<int>(color & 0xFF));
    return static_cast<COLORREF>(color & 0xFFFFFF);
}

namespace {

// Faces that Windows, Wine's own fonts or common Linux fonts bring, close to
// the design face in look.
const wchar_t* const kStandIns[] = {L"Microsoft Sans Serif",  L"Tahoma",     L"Arial", L"Liberation Sans",
                                    L"DejaVu Sans Condensed", L"DejaVu Sans"};
const wchar_t kSample[] = L"Landschaft Sichtweite Wassereffekte";

// One memory context like the screen, kept for the program's life, in which
// text is measured: getting and releasing the screen's for each text cost a
// round trip to the window server every time.
HDC MeasuringDc() {
    static const HDC dc = CreateCompatibleDC(nullptr);
    return dc;
}

// The face the font mapper really uses for a font.
std::wstring RealFace(HFONT font) {
    wchar_t face[LF_FACESIZE] = {};
    HDC dc = MeasuringDc();
    if (!dc) return {};
    HGDIOBJ old = SelectObject(dc, font);
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, old);
    return face;
}

int TextWidth(HFONT font, const std::wstring& text) { return TextExtent(font, text).cx; }

} // namespace

HFONT FontCache::Make(const std::wstring& face, int pixels, const TFont& font) {
    // Whatever is read from font below must be part of the key, or two different fonts would share
    // one handle.
    Key key{face, pixels, font.Bold, font.AnsiCharset};
    if (const UniqueFont* known = fonts_.Find(key)) return known->Get();

    LOGFONTW lf{};
    lf.lfHeight = -pixels; // a character height, not a cell height
    lf.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = font.AnsiCharset ? ANSI_CHARSET : DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    // One place is left for the terminating zero, which the zeroed structure supplies, as copy
    // writes none.
    std::wstring name = face.substr(0, LF_FACESIZE - 1);
    name.copy(lf.lfFaceName, name.size());

    UniqueFont created(CreateFontIndirectW(&lf));
    HFONT handle = created.Get();
    // The stock font is not put in the cache, so the cache never deletes it and the next call
    // tries again.
    if (!handle) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    fonts_.Add(key, std::move(created));
    return handle;
}

bool FontCache::Replaced(const TFont& font) {
    const bool* known = installed_.Find(font.Name);
    if (!known) {
        std::wstring face = Widen(font.Name);
        bool found = _wcsicmp(RealFace(Make(face, 13, TFont{font.Name})).c_str(), face.c_str()) == 0;
        known = &installed_.Add(font.Name, found);
    }
    return !*known;
}

std::wstring FontCache::StandIn(const TFont& font, int pixels) {
    auto key = std::make_tuple(font.Name, pixels, font.Bold);
    if (const std::wstring* known = standIns_.Find(key)) return *known;
    // The narrowest that is installed leaves the most room; none: the system's choice.
    std::wstring best = Widen(font.Name);
    int bestWidth = 0;
    for (const wchar_t* candidate : kStandIns) {
        HFONT f = Make(candidate, pixels, font);
        if (_wcsicmp(RealFace(f).c_str(), candidate) != 0) continue;
        int width = TextWidth(f, kSample);
        if (bestWidth == 0 || width < bestWidth) {
            best = candidate;
            bestWidth = width;
        }
    }
    return standIns_.Add(key, best);
}

HFONT FontCache::Get(const TFont& font, int dpi) {
    // A missing face is left to the system's font mapper.
    return Make(Widen(font.Name), Scale(font.Height, dpi), font);
}

HFONT FontCache::Fitting(const TFont& font, int dpi, const std::vector<std::wstring>& texts, int room) {
    if (!Replaced(font)) return Get(font, dpi);
    int pixels = Scale(font.Height, dpi);
    const std::wstring& face = StandIn(font, pixels);
    HFONT fitting = nullptr;
    // At 96 dpi a height of 13 tries 13 down to (26 + 2) / 3 = 9, two thirds rounded up. When no
    // size fits, the smallest one tried is returned and the text overruns room.
    for (int size = pixels; size >= (pixels * 2 + 2) / 3; --size) {
        fitting = Make(face, size, font);
        auto fits = [&](const std::wstring& text) { return TextWidth(fitting, text) <= room; };
        if (std::all_of(texts.begin(), texts.end(), fits)) break;
    }
    return fitting;
}

SIZE TextExtent(HFONT font, const std::wstring& text) {
    SIZE size{0, 0};
    HDC dc = MeasuringDc();
    if (!dc) return size;
    HGDIOBJ old = SelectObject(dc, font);
    RECT rect{0, 0, 0, 0};
    // An empty text still gets the height of one line, with a width of 0.
    if (text.empty()) {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        size.cy = tm.tmHeight;
    } else {
        // Measures without drawing or wrapping: line breaks and tabs count, and a single & takes
        // no width because it marks an access key.
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_CALCRECT | DT_EXPANDTABS | DT_NOCLIP);
        size = {rect.right - rect.left, rect.bottom - rect.top};
    }
    SelectObject(dc, old);
    return size;
}

} // namespace vcl::win32
