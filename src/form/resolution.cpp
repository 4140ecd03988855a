// The resolution menu: the full-screen sizes of the monitor that shows the
// window, read each time the menu opens, since monitors, drivers and docks
// change while the tool runs.
#include <algorithm>
#include <optional>

#include "Unit1.h"
#include "system/system.h"

using namespace vcl;
using namespace files;
using base::Path;
using sys::ScreenModes;
using sys::ScreenSize;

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

// A size as Windows stretches the window of a program that declares no
// resolution of its own, at dpi.
ScreenSize Stretched(ScreenSize size, int dpi) {
    auto scale = [dpi](int n) { return static_cast<int>((static_cast<long long>(n) * dpi + 48) / 96); };
    return {scale(size.Width), scale(size.Height)};
}

bool Fits(ScreenSize size, ScreenSize room) { return size.Width <= room.Width && size.Height <= room.Height; }

} // namespace

void TForm1::AuflPopup(TObject*) {
    const ScreenModes modes = sys::GetSystem().GetScreenModes(Handle());
    const std::vector<ScreenSize> sizes = sys::FullScreenSizes(modes.Modes);
    const std::optional<ScreenSize> fields = FieldSize(*MaskEdit1, *MaskEdit2);
    const bool listed = fields && std::find(sizes.begin(), sizes.end(), *fields) != sizes.end();

    // In window mode on a scaled screen Windows stretches the game's window,
    // unless the player has set its override.
    const sys::MonitorScale scale = sys::GetSystem().GetMonitorScale(Handle());
    const ScreenSize workArea{scale.WorkWidth, scale.WorkHeight};
    const bool stretched = CheckBox2->Checked() && scale.Dpi > 96 && !ScalingOverridden();

    std::vector<TMenuChoice> choices;
    // Only a warning: the game may know modes that the system does not list.
    if (fields && !listed && !CheckBox2->Checked())
        choices.push_back({sys::SizeText(*fields) + ": " + Text(TextId::NotFullScreenMode), false, false, {}});
    if (fields && stretched) {
        const ScreenSize window = Stretched(*fields, scale.Dpi);
        const std::string percent = IntToStr((scale.Dpi * 100 + 48) / 96) + " %";
        std::string line =
            Text(TextId::WindowScaled, {{'p', percent}, {'s', sys::SizeText(*fields)}, {'z', sys::SizeText(window)}});
        if (modes.Current.Width > 0 && !Fits(window, modes.Current)) line += Text(TextId::LargerThanScreen);
        choices.push_back({line, false, false, {}});
    }
    if (sizes.empty()) choices.push_back({Text(TextId::NoFullScreenSizes), false, false, {}});
    for (const ScreenSize& size : sizes) {
        // The marks stand where a menu shows shortcut keys.
        std::string marks;
        if (size == modes.Current) marks = Text(TextId::CurrentMode);
        if (stretched && workArea.Width > 0 && !Fits(Stretched(size, scale.Dpi), workArea))
            marks += (marks.empty() ? "" : ", ") + Text(TextId::TooLargeAsWindow);
        std::string caption = sys::SizeCaption(size);
        if (!marks.empty()) caption += "\t" + marks;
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
