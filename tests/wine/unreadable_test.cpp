// A game file that another program holds open sharing nothing while the tool
// loads: the player sees the read error, the window stays, and a save after
// the file is free again writes only what the player changed.
#include "exe_fixture.h"

namespace wt {
namespace {

// A file held open as a patcher or a backup tool may hold it: no sharing at
// all. Null when it could not be opened.
using Held = std::unique_ptr<void, decltype(&CloseHandle)>;
Held HoldExclusively(const fs::path& file) {
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    return Held(h == INVALID_HANDLE_VALUE ? nullptr : h, &CloseHandle);
}

struct HeldCase {
    const char* name;
    const wchar_t* file;
    bool atStart; // held while the tool starts; else while F5 reloads, after the game wrote setting.ini
    friend void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }
};

class HeldWhileLoading : public ExeTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldWhileLoading, ThePlayerSeesTheReadErrorAndASaveLosesNothing) {
    const HeldCase& c = GetParam();
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    // What setting.ini holds when the load fails.
    std::string setting = SampleSettingIni();
    Held held(nullptr, &CloseHandle);
    Window* w = nullptr;
    if (c.atStart) {
        held = HoldExclusively(game->File(c.file));
        ASSERT_TRUE(held);
        Start();
    } else {
        w = StartWindow();
        ASSERT_TRUE(w);
        setting = IniReplace(IniReplace(setting, "RESOLUTIONWIDTH", "1280"), "WINDOWMODE", "1");
        game->Write(L"setting.ini", setting);
        // The tool reads the write it follows: the file is held once it is done.
        ASSERT_TRUE(WaitUntil([&] { return bool(held = HoldExclusively(game->File(c.file))); }));
        FocusControl(*tool, (*w)["ComboBox1"]);
        PressKey(VK_F5);
    }
    auto box = tool->WaitMessageBox();
    ExpectErrorBox(box, game->File(c.file).wstring() + L" kann nicht gelesen werden.");
    if (box) {
        ASSERT_TRUE(tool->PressOk(*box));
    }
    if (c.atStart) w = FindWindow();
    ASSERT_TRUE(w) << "the window comes up";
    held.reset();
    // A setting.ini the load could not read shows its values as soon as it
    // can be read, with no change of the file to notice.
    const std::wstring width = Widen(*IniRaw(setting, "Visual", "RESOLUTIONWIDTH"));
    if (std::wstring(c.file) == L"setting.ini") {
        EXPECT_TRUE(WaitUntil([&] { return TextOf((*w)["MaskEdit1"]) == width; }))
            << "the width shown: " << Narrow(TextOf((*w)["MaskEdit1"]));
    }

    ChooseItem((*w)["ComboBox1"], 0);
    ASSERT_TRUE(SaveByKeyboard());
    EXPECT_FALSE(tool->WaitMessageBox(Ms(0))) << "the save went through";
    EXPECT_EQ(game->Read(L"setting.ini"), IniReplace(setting, "TEXTURELOD", "0"));
    EXPECT_EQ(game->Read(L"system.ini"), SampleSystemIni("LANG=0"));
}

INSTANTIATE_TEST_SUITE_P(Files, HeldWhileLoading,
                         ::testing::Values(HeldCase{"setting_at_start", L"setting.ini", true},
                                           HeldCase{"setting_on_refresh", L"setting.ini", false},
                                           HeldCase{"system_at_start", L"system.ini", true},
                                           HeldCase{"system_on_refresh", L"system.ini", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace wt
