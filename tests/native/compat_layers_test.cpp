// The rule of the per-program compatibility tokens: what the scaling override
// does to a program's value, and what it leaves alone.
#include <gtest/gtest.h>

#include "config/compat_layers.h"

namespace {

using compat::LayersChange;
using sys::CompatValue;

constexpr auto Text = CompatValue::Kind::Text;
constexpr auto Missing = CompatValue::Kind::Missing;
constexpr auto Other = CompatValue::Kind::Other;
constexpr auto Unreadable = CompatValue::Kind::Unreadable;
constexpr auto None = LayersChange::Kind::None;
constexpr auto Write = LayersChange::Kind::Write;
constexpr auto Delete = LayersChange::Kind::Delete;

struct Row {
    CompatValue::Kind is;
    const char* value;
    bool on;              // HasOverride of the value
    LayersChange setting; // what setting the override does
    LayersChange taking;  // what taking it away does
};

TEST(CompatLayers, SettingAndTakingAwayTheOverride) {
    const Row rows[] = {
        // A program without a value.
        {Missing, "", false, {Write, "~ HIGHDPIAWARE"}, {None, ""}},
        // Every prefix form, and none.
        {Text, "~ RUNASADMIN", false, {Write, "~ RUNASADMIN HIGHDPIAWARE"}, {None, ""}},
        {Text, "^ WIN7RTM", false, {Write, "^ WIN7RTM HIGHDPIAWARE"}, {None, ""}},
        {Text, "~^ WIN7RTM", false, {Write, "~^ WIN7RTM HIGHDPIAWARE"}, {None, ""}},
        {Text, "RUNASADMIN", false, {Write, "RUNASADMIN HIGHDPIAWARE"}, {None, ""}},
        {Text, "~ HIGHDPIAWARE", true, {None, ""}, {Delete, ""}},
        {Text, "^ HIGHDPIAWARE", true, {None, ""}, {Delete, ""}},
        {Text, "~^ HIGHDPIAWARE", true, {None, ""}, {Delete, ""}},
        {Text, "HIGHDPIAWARE", true, {None, ""}, {Delete, ""}},
        // Other tokens keep their order around the override.
        {Text, "~ RUNASADMIN HIGHDPIAWARE WIN7RTM", true, {None, ""}, {Write, "~ RUNASADMIN WIN7RTM"}},
        {Text,
         "~ WIN7RTM DISABLEDXMAXIMIZEDWINDOWEDMODE RUNASADMIN",
         false,
         {Write, "~ WIN7RTM DISABLEDXMAXIMIZEDWINDOWEDMODE RUNASADMIN HIGHDPIAWARE"},
         {None, ""}},
        // Each other scaling form becomes the override where it stood; taking
        // the override away does not bring them back.
        {Text, "~ RUNASADMIN DPIUNAWARE WIN7RTM", false, {Write, "~ RUNASADMIN HIGHDPIAWARE WIN7RTM"}, {None, ""}},
        {Text, "~ GDIDPISCALING DPIUNAWARE RUNASADMIN", false, {Write, "~ HIGHDPIAWARE RUNASADMIN"}, {None, ""}},
        {Text, "~ HIGHDPIAWARE GDIDPISCALING", false, {Write, "~ HIGHDPIAWARE"}, {Write, "~ GDIDPISCALING"}},
        {Text, "~ DPIUNAWARE HIGHDPIAWARE", false, {Write, "~ HIGHDPIAWARE"}, {Write, "~ DPIUNAWARE"}},
        // Lower case and odd spacing: the tokens are the same; a changed
        // value is written with single blanks.
        {Text, "~ highdpiaware", true, {None, ""}, {Delete, ""}},
        {Text, "  ~   RunAsAdmin\tHighDpiAware  ", true, {None, ""}, {Write, "~ RunAsAdmin"}},
        {Text, "~  runasadmin   dpiunaware ", false, {Write, "~ runasadmin HIGHDPIAWARE"}, {None, ""}},
        // A value that holds no token at all.
        {Text, "", false, {Write, "~ HIGHDPIAWARE"}, {None, ""}},
        {Text, "~", false, {Write, "~ HIGHDPIAWARE"}, {None, ""}},
        {Text, "^", false, {Write, "^ HIGHDPIAWARE"}, {None, ""}},
        // A token that only begins like the override is another token.
        {Text, "~ HIGHDPIAWAREX", false, {Write, "~ HIGHDPIAWAREX HIGHDPIAWARE"}, {None, ""}},
        // A value that is not a string is not ours.
        {Other, "", false, {None, ""}, {None, ""}},
        // Nor is one that cannot be read, whatever the reason's words.
        {Unreadable, "~ HIGHDPIAWARE", false, {None, ""}, {None, ""}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string("value \"") + r.value + "\"" + (r.is == Other ? " (not a string)" : "") +
                     (r.is == Missing ? " (missing)" : "") + (r.is == Unreadable ? " (unreadable)" : ""));
        const CompatValue value{r.is, r.value};
        EXPECT_EQ(compat::HasOverride(value), r.on);
        const LayersChange set = compat::ChangeOverride(value, true), taken = compat::ChangeOverride(value, false);
        EXPECT_EQ(set.Is, r.setting.Is) << "setting";
        EXPECT_EQ(set.Text, r.setting.Text) << "setting";
        EXPECT_EQ(taken.Is, r.taking.Is) << "taking away";
        EXPECT_EQ(taken.Text, r.taking.Text) << "taking away";
        // What setting writes has the override; what taking away writes has not.
        if (set.Is == Write) EXPECT_TRUE(compat::HasOverride({Text, set.Text}));
        if (taken.Is == Write) EXPECT_FALSE(compat::HasOverride({Text, taken.Text}));
    }
}

} // namespace
