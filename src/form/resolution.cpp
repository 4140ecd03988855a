// The resolution menu: the full-screen sizes of the monitor that shows the
// window, read each time the menu opens, since monitors, drivers and docks
// change while the tool runs.
#include <algorithm>
#include <optional>

#include "Unit1.h"

using namespace vcl;
using namespace files;
using base::Path;

namespace {

// The size that a save would write from the two fields: the text each field
// reads, as a plain decimal number; none when a field is empty, has a gap or
// holds 0.
std::optional<ScreenSize> FieldSize(const TMaskEdit& width, const TMaskEdit& height) {
    auto number = [](std::string text) -> int {
        while (!text.empty() && text.back() == ' ') text.pop_back();
        const std::size_t first = text.find_first_not_of(' ');
        // Digits only, as the mask takes them: TryStrToInt alone would also
        // take a sign or a hexadecimal number from the file.
        int value = 0;
        if (first == std::string::npos || text.find_first_not_of("0123456789", first) != std::string::npos ||
            !TryStrToInt(text, value))
            return 0;
        return value;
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
