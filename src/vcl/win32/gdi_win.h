// Screen resolution, fonts and colours.
#pragma once
#include <windows.h>

#include <string>
#include <tuple>
#include <vector>

#include "vcl/vcl.h"
#include "base/small_map.h"
#include "base/win32/dpi_win.h"
#include "base/win32/handles_win.h"

namespace vcl::win32 {

// The layout is made at 96 dpi; everything is scaled to the screen's.
constexpr int kDesignDpi = 96;
inline int Scale(int value, int dpi) { return MulDiv(value, dpi, kDesignDpi); }

using base::win32::SystemDpi;
using base::win32::WindowDpi;
// A system metric (SM_CXICON, ...) at the resolution given, where the system
// keeps one per resolution; else the system's, scaled.
int MetricForDpi(int index, int dpi);
// AdjustWindowRectEx at the resolution given, where the system can.
void AdjustWindowRectForDpi(RECT& rect, DWORD style, bool menu, DWORD exStyle, int dpi);

// A framework colour (a system colour index with the top bit set, or RGB).
COLORREF ColorOf(std::uint32_t color);

// One font object per distinct font and resolution, deleted with the cache.
class FontCache {
public:
    HFONT Get(const TFont& font, int dpi);
    // For text that must fit its room: where the face asked for is installed,
    // Get. Else the narrowest installed stand-in of a few common faces
    // (measured on a sample text), at the largest size, down to two thirds of
    // the size asked for, at which every text is at most room pixels wide.
    HFONT Fitting(const TFont& font, int dpi, const std::vector<std::wstring>& texts, int room);
    // True when the face asked for is not installed.
    bool Replaced(const TFont& font);

private:
    HFONT Make(const std::wstring& face, int pixels, const TFont& font);
    std::wstring StandIn(const TFont& font, int pixels);

    using Key = std::tuple<std::wstring, int, bool, bool>; // face, character height in pixels, bold, ANSI
    base::SmallMap<Key, base::win32::UniqueFont> fonts_;
    base::SmallMap<std::string, bool> installed_;
    base::SmallMap<std::tuple<std::string, int, bool>, std::wstring> standIns_;
};

// The size of text drawn in a font, as a label with AutoSize measures it.
SIZE TextExtent(HFONT font, const std::wstring& text);

} // namespace vcl::win32
