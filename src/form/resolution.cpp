// The resolution menu: the full-screen sizes of the monitor that shows the
// window, read each time the menu opens, since monitors, drivers and docks
// change while the tool runs.
#include <algorithm>
#include <cctype>
#include <optional>

#include "Unit1.h"

using namespace vcl;

namespace {

// The size that a save would write from the two fields; none when a field is
// empty, has a gap or holds 0.
std::optional<ScreenSize> FieldSize(const TMaskEdit& width, const TMaskEdit& height) {
    auto number = [](std::string text) -> int {
        while (!text.empty() && text.back() == ' ') text.pop_back();
        while (!text.empty() && text.front() == ' ') text.erase(0, 1);
        if (text.empty() || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
            return 0;
        return std::stoi(text);
    };
    ScreenSize size{number(width.Text()), number(height.Text())};
    if (size.Width <= 0 || size.Height <= 0) return std::nullopt;
    return size;
}

} // namespace

void TForm1::AuflPopup(TObject*) {
    const ScreenModes modes = GetPlatform().GetScreenModes(*this);
    const std::vector<ScreenSize> sizes = FullScreenSizes(modes.Modes);
    const std::optional<ScreenSize> fields = FieldSize(*MaskEdit1, *MaskEdit2);
    const bool listed = fields && std::find(sizes.begin(), sizes.end(), *fields) != sizes.end();

    std::vector<TMenuChoice> choices;
    // Only a warning: the game may know modes that the system does not list.
    if (fields && !listed && !CheckBox2->Checked())
        choices.push_back({SizeText(*fields) + ": " + Text(TextId::NotFullScreenMode), false, false, {}});
    if (sizes.empty()) choices.push_back({Text(TextId::NoFullScreenSizes), false, false, {}});
    for (const ScreenSize& size : sizes) {
        std::string caption = SizeCaption(size);
        // The mark stands where a menu shows shortcut keys.
        if (size == modes.Current) caption += "\t" + Text(TextId::CurrentMode);
        choices.push_back({caption, fields == size, true, [this, size](TObject*) {
                               // As if the player had typed the size: shown now, saved by a save.
                               MaskEdit1->SetText(IntToStr(size.Width));
                               MaskEdit2->SetText(IntToStr(size.Height));
                               SetByCommand(*MaskEdit1);
                               SetByCommand(*MaskEdit2);
                           }});
    }
    Aufl->Choices = std::move(choices);
}
