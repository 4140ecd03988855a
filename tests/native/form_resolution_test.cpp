// The resolution menu: which sizes it lists and how it names and marks them.
#include "form_fixture.h"

namespace {

using sys::ScreenSize;

// Duplicates collapse to one entry, and equal widths are ordered by height, so 1920 x 1200 comes
// before 1920 x 1080. The floor is tested one pixel below on either side: 639 x 480 and 640 x 479
// both drop out, while 640 x 480 itself stays. 10240 x 4320 is the size that is too wide.
TEST(FullScreenSizes, EachSizeOnceLargestFirstNoneTooSmallOrTooWide) {
    // A size comes once for each refresh rate and colour depth.
    std::vector<ScreenSize> reported{{800, 600},   {1920, 1080}, {1280, 1024},  {1920, 1080}, {640, 480},
                                     {1920, 1200}, {800, 600},   {639, 480},    {640, 479},   {320, 200},
                                     {1280, 720},  {1280, 1024}, {10240, 4320}, {1920, 1080}};
    std::vector<ScreenSize> expected{{1920, 1200}, {1920, 1080}, {1280, 1024}, {1280, 720}, {800, 600}, {640, 480}};
    EXPECT_EQ(sys::FullScreenSizes(reported), expected);
    // A screen that reports nothing gives an empty list; the menu has to cope with that case
    // itself.
    EXPECT_TRUE(sys::FullScreenSizes({}).empty());
}

// A ratio close to a familiar one takes that name, and the rest are reduced by their common
// divisor: 1024 x 600 divided by 8 gives 128:75.
TEST(AspectName, NamesPlayersUse) {
    struct Row {
        ScreenSize size;
        const char* name;
    };
    // 1366 x 768 is 1.7786 against 1.7778 for 16:9, so it still takes that name. The 21:9 rows are
    // looser: 3440 x 1440 is 2.389, more than 2 % above 21/9. At the 4:3 edge, 1.346 is 0.95 % off
    // and 1.348 is 1.1 % off, which falls through to the reduced 337:250.
    const Row rows[] = {
        {{640, 480}, "4:3"},
        {{1024, 768}, "4:3"},
        {{1280, 1024}, "5:4"},
        {{1280, 800}, "16:10"},
        {{1920, 1200}, "16:10"},
        {{1920, 1080}, "16:9"},
        {{1366, 768}, "16:9"},
        {{1360, 768}, "16:9"},
        {{2560, 1080}, "21:9"},
        {{3440, 1440}, "21:9"},
        {{3840, 1600}, "21:9"},
        {{5120, 1440}, "32:9"},
        {{3840, 1080}, "32:9"},
        {{3440, 960}, "32:9"},
        {{1280, 768}, "5:3"},
        {{720, 480}, "3:2"},
        {{1024, 600}, "128:75"},
        // Just inside and just outside 1 % of 4:3.
        {{1346, 1000}, "4:3"},
        {{1348, 1000}, "337:250"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.size.Width) + " x " + std::to_string(r.size.Height));
        EXPECT_EQ(sys::AspectName(r.size), r.name);
    }
    EXPECT_EQ(sys::SizeCaption({1920, 1080}), "1920 \u00d7 1080 (16:9)");
}

// The menu as the tool makes it from what the system reports.
class ResolutionMenu : public ToolTest {
protected:
    // The modes hold one duplicate and one size below the floor, so three of the five reach the
    // menu. A test may change them again before it opens the menu.
    void SetUp() override {
        ToolTest::SetUp();
        platform.screenModes.Modes = {{1920, 1080}, {1280, 1024}, {1920, 1080}, {800, 600}, {320, 240}};
        platform.screenModes.Current = {1920, 1080};
    }

    // The game's options with this size and window mode.
    void MakeGameWith(const char* width, const char* height, bool windowed) {
        MakeGame(std::string("[Visual]\r\nRESOLUTIONWIDTH=") + width + "\r\nRESOLUTIONHEIGHT=" + height +
                 "\r\nWINDOWMODE=" + (windowed ? "1" : "0") + "\r\n");
    }

    // The sub-menu as it opens now: caption, check mark, enabled.
    std::vector<std::tuple<std::string, bool, bool>> Open() {
        // Popup makes the tool build the choices anew, so the fields and the screen are taken as
        // they are at this call. The result is a copy and can be compared after a later opening.
        Form1->Aufl->Popup();
        std::vector<std::tuple<std::string, bool, bool>> shown;
        for (const auto& c : Form1->Aufl->Choices) shown.emplace_back(c.Caption, c.Checked, c.Enabled);
        return shown;
    }
};

TEST_F(ResolutionMenu, ListsMarksAndWarnsOnlyForFullScreen) {
    struct Row {
        const char* name;
        const char* width;
        const char* height;
        bool windowed;
        std::vector<std::tuple<std::string, bool, bool>> shown;
    };
    // The part after the tab marks the screen's current size. It is independent of the check mark,
    // which belongs to the size in the fields.
    const std::string full = "1920 \u00d7 1080 (16:9)\taktuell", sxga = "1280 \u00d7 1024 (5:4)",
                      svga = "800 \u00d7 600 (4:3)";
    // A full-screen size that is not listed gets a disabled, unchecked entry at the top, which
    // moves the real sizes down by one. 320 x 240 gets it although the screen reports that mode,
    // because the floor has removed it. Window mode or a width of 0 adds no such entry.
    const Row rows[] = {
        {"the fields' size listed",
         "1280",
         "1024",
         false,
         {{full, false, true}, {sxga, true, true}, {svga, false, true}}},
        {"the current size in the fields",
         "1920",
         "1080",
         false,
         {{full, true, true}, {sxga, false, true}, {svga, false, true}}},
        {"a size the screen cannot show",
         "1234",
         "567",
         false,
         {{"1234 \u00d7 567: kein Vollbildmodus dieses Bildschirms", false, false},
          {full, false, true},
          {sxga, false, true},
          {svga, false, true}}},
        {"the same size in window mode",
         "1234",
         "567",
         true,
         {{full, false, true}, {sxga, false, true}, {svga, false, true}}},
        {"below the floor",
         "320",
         "240",
         false,
         {{"320 \u00d7 240: kein Vollbildmodus dieses Bildschirms", false, false},
          {full, false, true},
          {sxga, false, true},
          {svga, false, true}}},
        {"no size in the fields", "0", "1024", false, {{full, false, true}, {sxga, false, true}, {svga, false, true}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MakeGameWith(r.width, r.height, r.windowed);
        Start();
        EXPECT_EQ(Open(), r.shown);
        // Each row needs a fresh tool and folder, so the fixture is renewed by hand. The last
        // SetUp leaves one for the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(ResolutionMenu, ReadWhenOpenedNotAtStart) {
    MakeGameWith("800", "600", false);
    Start();
    EXPECT_EQ(platform.screenModeReads, 0);
    Open();
    // The monitor changed while the tool ran: the next opening shows it.
    platform.screenModes = {{{2560, 1440}, {1920, 1080}}, {2560, 1440}};
    // 800 x 600 was a listed size at the first opening; the new monitor lacks it, so it now leads
    // as the disabled entry before the two new sizes.
    auto shown = Open();
    EXPECT_EQ(platform.screenModeReads, 2);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(std::get<0>(shown[0]), "800 \u00d7 600: kein Vollbildmodus dieses Bildschirms");
    EXPECT_EQ(std::get<0>(shown[1]), "2560 \u00d7 1440 (16:9)\taktuell");
}

TEST_F(ResolutionMenu, ChoosingFillsBothFieldsAsThePlayersChangeAndASaveWritesThem) {
    MakeGame(FullSettings, "[EDITTOOL]\r\nLANG=1\r\n");
    Start();
    EXPECT_EQ(Form1->Aufl->Caption(), "Resolution");
    auto shown = Open();
    ASSERT_EQ(std::get<0>(shown[0]), "1920 \u00d7 1080 (16:9)\tcurrent");
    // The index counts from the top of the opened list. The assertion before it shows that no
    // disabled entry leads, so 1 is the second size.
    Form1->Aufl->Choose(1); // 1280 x 1024
    EXPECT_EQ(Form1->MaskEdit1->Text(), "1280");
    EXPECT_EQ(Form1->MaskEdit2->Text(), "1024");
    EXPECT_EQ(Ini("setting.ini", "Visual", "RESOLUTIONWIDTH"), "1024"); // nothing saved by itself
    Form1->Spei->Click();
    EXPECT_EQ(Ini("setting.ini", "Visual", "RESOLUTIONWIDTH"), "1280");
    EXPECT_EQ(Ini("setting.ini", "Visual", "RESOLUTIONHEIGHT"), "1024");

    // A load that failed leaves the fields out of a save; a chosen size is the player's own.
    std::string broken = scratch::Bytes(dir / "setting.ini");
    // 11 is the length of "TEXTURELOD=", so the first character of the value becomes a letter and
    // the next load fails.
    broken.replace(broken.find("TEXTURELOD=") + 11, 1, "x");
    scratch::Put(dir / "setting.ini", broken);
    Form1->Aktu->Click();
    ASSERT_EQ(platform.errors.size(), 1u);
    Open();
    // This choice has to count as a change by the player. Otherwise the save would leave the
    // fields out and the file would keep 1280 x 1024.
    Form1->Aufl->Choose(2); // 800 x 600
    Form1->Spei->Click();
    EXPECT_EQ(Ini("setting.ini", "Visual", "RESOLUTIONWIDTH"), "800");
    EXPECT_EQ(Ini("setting.ini", "Visual", "RESOLUTIONHEIGHT"), "600");
}

TEST_F(ResolutionMenu, ScreenWithoutSizesSaysSo) {
    platform.screenModes = {};
    // Window mode keeps the entry for an unlisted size out, so the notice stands alone.
    MakeGameWith("1024", "768", true);
    Start();
    EXPECT_EQ(Open(), (std::vector<std::tuple<std::string, bool, bool>>{
                          {"Der Bildschirm meldet keine Vollbildgrößen", false, false}}));
}

TEST_F(ResolutionMenu, FieldsOpenTheSameList) {
    MakeGame();
    Start();
    // These compare pointers: both fields must share the one menu object, not hold equal copies.
    EXPECT_EQ(Form1->MaskEdit1->PopupMenu, Form1->Aufl);
    EXPECT_EQ(Form1->MaskEdit2->PopupMenu, Form1->Aufl);
    // Under "Data", after "Speichern", then the earlier settings, the
    // scaling override and the separator.
    const auto& data = Form1->Edit1->Items;
    // The size is asserted first because the checks below index up to 6.
    ASSERT_EQ(data.size(), 8u);
    EXPECT_EQ(data[2], Form1->Spei);
    EXPECT_EQ(data[3], Form1->Aufl);
    EXPECT_EQ(data[4], Form1->Frue);
    EXPECT_EQ(data[5], Form1->Skal);
    EXPECT_TRUE(data[6]->IsSeparator());
}

} // namespace
