// The sizes a screen can show full-screen, as the system reports them for one
// monitor, and the names players give their shapes.
#pragma once
#include <compare>
#include <string>
#include <vector>

namespace sys {

struct ScreenSize {
    int Width = 0;
    int Height = 0;
    auto operator<=>(const ScreenSize&) const = default;
};

// What the system reports for the monitor that shows a window: every mode (a
// size comes once for each refresh rate and colour depth) and the size the
// monitor shows now. Empty when the system reports nothing.
struct ScreenModes {
    std::vector<ScreenSize> Modes;
    ScreenSize Current;
};

// The sizes a player can choose: each once, largest first (by width, then
// height), none below 640 x 480 and none that four digits cannot hold.
std::vector<ScreenSize> FullScreenSizes(const std::vector<ScreenSize>& modes);

// The shape as players call it: "4:3", "5:4", "16:10", "16:9" or "32:9" within
// 1 %, "21:9" for the ultrawide sizes (64:27 to 12:5), else the reduced ratio.
std::string AspectName(ScreenSize size);

// "1920 × 1080".
std::string SizeText(ScreenSize size);
// "1920 × 1080 (16:9)".
std::string SizeCaption(ScreenSize size);

} // namespace sys
