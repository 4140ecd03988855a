/*
 * Turns a monitor's raw mode list into the choices a player sees, and words them. FullScreenSizes
 * filters, sorts and drops repeats; SizeCaption joins SizeText and AspectName. Nothing is kept
 * between calls.
 */
#include "system/display_modes.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace sys {

namespace {

constexpr ScreenSize kSmallest{640, 480};
constexpr int kLargest = 9999; // what the four-digit fields hold

struct NamedRatio {
    int Width, Height;
};
// 21:9 is not here because 2560 x 1080 is 1.6 % wider than a true 21:9, so Near would reject it.
constexpr NamedRatio kNamed[] = {{4, 3}, {5, 4}, {16, 10}, {16, 9}, {32, 9}};

// The difference is relative: 1366 x 768 gives 1.7786 against 1.7778, 0.05 % off, and passes as
// 16:9.
bool Near(double ratio, double named) { return std::abs(ratio / named - 1.0) <= 0.01; }

} // namespace

std::vector<ScreenSize> FullScreenSizes(const std::vector<ScreenSize>& modes) {
    std::vector<ScreenSize> sizes;
    for (const ScreenSize& m : modes) {
        if (m.Width < kSmallest.Width || m.Height < kSmallest.Height) continue;
        if (m.Width > kLargest || m.Height > kLargest) continue;
        sizes.push_back(m);
    }
    // std::unique drops only equal neighbours, so the sort must come first.
    std::sort(sizes.begin(), sizes.end(), [](const ScreenSize& a, const ScreenSize& b) { return a > b; });
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

std::string AspectName(ScreenSize size) {
    if (size.Width <= 0 || size.Height <= 0) return {};
    double ratio = static_cast<double>(size.Width) / size.Height;
    for (const NamedRatio& n : kNamed)
        if (Near(ratio, static_cast<double>(n.Width) / n.Height))
            return std::to_string(n.Width) + ":" + std::to_string(n.Height);
    // 2560 x 1080 (64:27), 3440 x 1440 (43:18) and 3840 x 1600 (12:5) are all sold as 21:9.
    if (ratio >= 64.0 / 27 * 0.99 && ratio <= 12.0 / 5 * 1.01) return "21:9";
    // 1024 x 600 matches no name above; its divisor 8 gives 128:75.
    int d = std::gcd(size.Width, size.Height);
    return std::to_string(size.Width / d) + ":" + std::to_string(size.Height / d);
}

std::string SizeText(ScreenSize size) { return std::to_string(size.Width) + " \u00d7 " + std::to_string(size.Height); }

std::string SizeCaption(ScreenSize size) { return SizeText(size) + " (" + AspectName(size) + ")"; }

} // namespace sys
