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
        // Each other scaling form becomes the override where it stood, and
        // the change names what it replaced, as it stood; with nothing kept,
        // taking the override away does not bring them back.
        {Text,
         "~ RUNASADMIN DPIUNAWARE WIN7RTM",
         false,
         {Write, "~ RUNASADMIN HIGHDPIAWARE WIN7RTM", "DPIUNAWARE"},
         {None, ""}},
        {Text, "~ RUNASADMIN GDIDPISCALING", false, {Write, "~ RUNASADMIN HIGHDPIAWARE", "GDIDPISCALING"}, {None, ""}},
        {Text,
         "~ GDIDPISCALING DPIUNAWARE RUNASADMIN",
         false,
         {Write, "~ HIGHDPIAWARE RUNASADMIN", "GDIDPISCALING DPIUNAWARE"},
         {None, ""}},
        {Text,
         "~ HIGHDPIAWARE GDIDPISCALING",
         false,
         {Write, "~ HIGHDPIAWARE", "GDIDPISCALING"},
         {Write, "~ GDIDPISCALING"}},
        {Text, "~ DPIUNAWARE HIGHDPIAWARE", false, {Write, "~ HIGHDPIAWARE", "DPIUNAWARE"}, {Write, "~ DPIUNAWARE"}},
        // Lower case and odd spacing: the tokens are the same; a changed
        // value is written with single blanks.
        {Text, "~ highdpiaware", true, {None, ""}, {Delete, ""}},
        {Text, "  ~   RunAsAdmin\tHighDpiAware  ", true, {None, ""}, {Write, "~ RunAsAdmin"}},
        {Text, "~  runasadmin   dpiunaware ", false, {Write, "~ runasadmin HIGHDPIAWARE", "dpiunaware"}, {None, ""}},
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
        EXPECT_EQ(set.Replaced, r.setting.Replaced) << "setting";
        EXPECT_EQ(taken.Is, r.taking.Is) << "taking away";
        EXPECT_EQ(taken.Text, r.taking.Text) << "taking away";
        // What setting writes has the override; what taking away writes has not.
        if (set.Is == Write) EXPECT_TRUE(compat::HasOverride({Text, set.Text}));
        if (taken.Is == Write) EXPECT_FALSE(compat::HasOverride({Text, taken.Text}));
    }
}

// Taking the override away with the tokens an earlier setting replaced: they
// come back where the first HIGHDPIAWARE stood, and only they.
TEST(CompatLayers, TakingAwayPutsTheKeptTokensBack) {
    struct KeptRow {
        const char* value;
        const char* kept;
        LayersChange taking;
    };
    const KeptRow rows[] = {
        {"~ RUNASADMIN HIGHDPIAWARE WIN7RTM", "DPIUNAWARE", {Write, "~ RUNASADMIN DPIUNAWARE WIN7RTM"}},
        {"~ HIGHDPIAWARE", "GDIDPISCALING DPIUNAWARE", {Write, "~ GDIDPISCALING DPIUNAWARE"}},
        {"^ highdpiaware RUNASADMIN", "gdiDpiScaling", {Write, "^ gdiDpiScaling RUNASADMIN"}},
        // Every HIGHDPIAWARE goes; the kept tokens stand where the first did.
        {"~ WIN7RTM HIGHDPIAWARE RUNASADMIN HIGHDPIAWARE", "DPIUNAWARE", {Write, "~ WIN7RTM DPIUNAWARE RUNASADMIN"}},
        // The kept text is outside input: anything but the two tokens is left out.
        {"~ HIGHDPIAWARE WIN7RTM", "RUNASADMIN ~ HIGHDPIAWARE  DPIUNAWARE\tx", {Write, "~ DPIUNAWARE WIN7RTM"}},
        {"~ HIGHDPIAWARE WIN7RTM", "~ RUNASADMIN HIGHDPIAWARE", {Write, "~ WIN7RTM"}},
        {"~ HIGHDPIAWARE", "DPIUNAWAREX", {Delete, ""}},
        // Nothing to take away: the kept tokens have no place.
        {"~ RUNASADMIN", "DPIUNAWARE", {None, ""}},
    };
    for (const KeptRow& r : rows) {
        SCOPED_TRACE(std::string("value \"") + r.value + "\", kept \"" + r.kept + "\"");
        const LayersChange taken = compat::ChangeOverride({Text, r.value}, false, r.kept);
        EXPECT_EQ(taken.Is, r.taking.Is);
        EXPECT_EQ(taken.Text, r.taking.Text);
        EXPECT_EQ(taken.Replaced, "");
        if (taken.Is == Write) EXPECT_FALSE(compat::HasOverride({Text, taken.Text}));
    }
    EXPECT_EQ(compat::ChangeOverride({Missing, ""}, false, "DPIUNAWARE").Is, None) << "no value, nothing to put back";
    // Setting, then taking away with what the setting replaced: the value
    // comes back, the kept tokens together where the first of them stood.
    const std::pair<const char*, const char*> trips[] = {
        {"dpiunaware", "dpiunaware"},
        {"^ WIN7RTM GDIDPISCALING", "^ WIN7RTM GDIDPISCALING"},
        {"~ RUNASADMIN GDIDPISCALING WIN7RTM DPIUNAWARE", "~ RUNASADMIN GDIDPISCALING DPIUNAWARE WIN7RTM"},
    };
    for (const auto& [value, back] : trips) {
        SCOPED_TRACE(value);
        const LayersChange set = compat::ChangeOverride({Text, value}, true);
        EXPECT_EQ(compat::ChangeOverride({Text, set.Text}, false, set.Replaced).Text, back);
    }
}

} // namespace
