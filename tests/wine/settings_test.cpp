// Loading the game's options into the window and saving them back, checked on
// the files' bytes.
#include "exe_fixture.h"

#include <atomic>
#include <thread>

namespace wt {
namespace {

using namespace expect;

class SettingsLoad : public ExeTest, public ::testing::WithParamInterface<int> {};

TEST_P(SettingsLoad, EveryControlShowsItsStoredValue) {
    const int lang = GetParam();
    MakeGame(SampleSettingIni(), SampleSystemIni(lang == German ? "LANG=0" : "LANG=1"));
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    ExpectShowsValues(*w, lang, SampleShown());
}

INSTANTIATE_TEST_SUITE_P(Languages, SettingsLoad, ::testing::Values(German, English),
                         [](const auto& info) { return std::string(LangName(info.param)); });

class Settings : public ExeTest {};

TEST_F(Settings, SaveWritesTheOptionsAndChangesNothingElse) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    ChooseItem((*w)["ComboBox1"], 0);
    ChooseItem((*w)["ComboBox19"], 2);
    FocusControl(*tool, (*w)["MaskEdit1"]);
    PressKey(VK_HOME);
    PressKey(VK_END, false, true);
    TypeText(L"800");
    // Typed keys reach the control that has the focus when the tool takes
    // them: the next step moves the focus only once the field shows them.
    ASSERT_TRUE(WaitUntil([&] { return TextOf((*w)["MaskEdit1"]) == L"800_"; })) << Narrow(TextOf((*w)["MaskEdit1"]));
    ASSERT_TRUE(ToggleCheck("CheckBox1"));
    ASSERT_TRUE(ToggleCheck("CheckBox2"));

    std::string setting = SampleSettingIni();
    for (auto [key, value] : {std::pair{"TEXTURELOD", "0"},
                              {"SHOWHONORGRADE", "2"},
                              {"RESOLUTIONWIDTH", "800 "},
                              {"HIGH_EFFECT", "0"},
                              {"HIGH_EFFECT2", "0"},
                              {"WINDOWMODE", "1"}})
        setting = IniReplace(setting, key, value);
    const std::string system = IniReplace(SampleSystemIni("LANG=0"), "MODE_WINDOW", "1");

    ASSERT_TRUE(SaveByKeyboard());
    EXPECT_EQ(game->Read(L"setting.ini"), setting);
    EXPECT_EQ(game->Read(L"system.ini"), system);

    // Loading again shows what was saved.
    ASSERT_TRUE(RefreshByKeyboard());
    ExpectShowsValues(*w, German,
                      SampleShown().With({{"ComboBox1", L"0"},
                                          {"ComboBox19", L"2"},
                                          {"MaskEdit1", L"800_"},
                                          {"CheckBox1", L"0"},
                                          {"CheckBox2", L"1"}}));
}

// The game may read its options at any moment: a save must never leave
// setting.ini missing, locked or cut short for a reader.
TEST_F(Settings, AReaderNeverFindsSettingIniMissingOrCutShortWhileTheToolSaves) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    const fs::path file = game->File(L"setting.ini");
    std::atomic<bool> stop{false};
    std::vector<std::string> problems;
    std::thread reader([&] {
        while (!stop && problems.size() < 10) {
            DWORD error = 0;
            auto bytes = TryReadBytes(file, &error);
            if (!bytes) problems.push_back("cannot read it, error " + std::to_string(error));
            else if (bytes->rfind("; VYR-Online options\r\n", 0) != 0 || !bytes->ends_with("BGM=1\r\n"))
                problems.push_back("cut short: " + std::to_string(bytes->size()) + " bytes");
        }
    });
    int saves = 0;
    for (; saves < 10; ++saves) {
        if (!ToggleCheck("CheckBox2")) break;
        const std::string mode = IsChecked((*w)["CheckBox2"]) ? "1" : "0";
        if (!SaveByKeyboard() || IniRaw(ReadBytes(file), "Visual", "WINDOWMODE") != mode) break;
    }
    stop = true;
    reader.join();
    EXPECT_EQ(saves, 10) << "a save did not come through";
    EXPECT_EQ(problems, std::vector<std::string>{});
}

// Stored values outside the plain form: what the window shows, and what a
// save without changes leaves in the file.
struct Stored {
    const char* key;
    std::optional<std::string> stored; // nullopt: the key is missing
    const wchar_t* shown;              // a field's text, or "checked"/"unchecked"; null: no control
    const char* saved;
};

TEST_F(Settings, ValuesOutsideThePlainFormLoadAndSaveAsTheGameExpects) {
    const std::vector<Stored> rows = {
        {"TEXTURELOD", "5", L"", "5"},             // unknown to the tool: kept
        {"TERRAINLOD", "-7", L"", "-7"},           // likewise
        {"RENEWALLUI", "7", L"", "7"},             // the disabled box too
        {"SHADOW", "0x3", L"Aus", "3"},            // hexadecimal
        {"GAMMA", "$4", L"5", "4"},                // hexadecimal, shown as the number minus one
        {"GRASSRENDERING", " 1 ", L"Aus", " 1 "},  // blanks around the value: reads as 1, kept
        {"WATEREFFECT", "\"1\"", L"Aus", "\"1\""}, // quotes: likewise
        {"EFFECT", "Default", L"Hoch", "0"},       // the word for a missing value
        {"CHARFOV", std::nullopt, L"Maximal", "0"},
        {"RESOLUTIONWIDTH", "12345", L"____", "12345"}, // too long for the field: not shown, kept
        {"RESOLUTIONHEIGHT", "7a8", L"7a8_", "7a8"},    // "7a8 " reads the same: not rewritten
        {"HIGH_EFFECT", "true", L"checked", "1"},
        {"HIGH_EFFECT2", "0", nullptr, "0"}, // its own: the box was not changed
        {"WINDOWMODE", "-1", L"checked", "1"},
    };
    std::string setting = SampleSettingIni();
    for (const auto& row : rows) {
        setting = row.stored ? IniReplace(setting, row.key, *row.stored) : IniRemove(setting, row.key);
    }
    MakeGame(setting, SampleSystemIni("LANG=0"));
    Window* w = StartWindow();
    ASSERT_TRUE(w);

    auto controlOf = [](const char* key) -> const Option* {
        for (const auto& o : Options())
            if (std::string(o.key) == key) return &o;
        return nullptr;
    };
    for (const auto& row : rows) {
        const Option* option = controlOf(row.key);
        if (!row.shown || !option) continue;
        HWND hwnd = (*w)[option->control];
        std::wstring shown =
            option->kind == Value::Switch ? (IsChecked(hwnd) ? L"checked" : L"unchecked") : TextOf(hwnd);
        EXPECT_EQ(Narrow(shown), Narrow(row.shown)) << row.key << "=" << row.stored.value_or("(missing)");
    }

    ASSERT_TRUE(SaveByKeyboard());
    const std::string saved = game->Read(L"setting.ini");
    for (const auto& row : rows)
        EXPECT_EQ(IniRaw(saved, "Visual", row.key), row.saved) << row.key << "=" << row.stored.value_or("(missing)");
    // The window mode's box was not changed either: system.ini keeps its own.
    EXPECT_EQ(IniRaw(game->Read(L"system.ini"), "CLIENTVERSION", "MODE_WINDOW"), "0");
}

// Three screens side by side: a width longer than the field's four places is
// not shown cut. A save of another option leaves it, also after the player
// typed a digit and took it back; a width the player types is written.
TEST_F(Settings, AWidthTooLongForItsFieldStaysThroughASaveUntilThePlayerTypesOne) {
    const std::string wide = IniReplace(SampleSettingIni(), "RESOLUTIONWIDTH", "11520");
    const struct {
        const wchar_t* typed; // nullptr: the shadows are changed instead
        const char* written;
        bool takenBack; // the player types "1", erases it and changes the shadows
    } cases[] = {{nullptr, "11520", false}, {L"1920", "1920", false}, {nullptr, "11520", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? Narrow(c.typed) : c.takenBack ? "a digit taken back" : "another option");
        MakeGame(wide, SampleSystemIni("LANG=0"));
        Window* w = StartWindow();
        ASSERT_TRUE(w);
        EXPECT_EQ(Narrow(TextOf((*w)["MaskEdit1"])), "____");
        if (c.typed) {
            FocusControl(*tool, (*w)["MaskEdit1"]);
            PressKey(VK_HOME);
            PressKey(VK_END, false, true);
            TypeText(c.typed);
            // The save moves the focus: only once the field shows the keys.
            ASSERT_TRUE(WaitUntil([&] { return TextOf((*w)["MaskEdit1"]) == c.typed; }))
                << Narrow(TextOf((*w)["MaskEdit1"]));
        } else {
            if (c.takenBack) {
                FocusControl(*tool, (*w)["MaskEdit1"]);
                PressKey(VK_HOME);
                TypeText(L"1");
                ASSERT_TRUE(WaitUntil([&] { return TextOf((*w)["MaskEdit1"]) == L"1___"; }))
                    << Narrow(TextOf((*w)["MaskEdit1"]));
                PressKey(VK_BACK);
                ASSERT_TRUE(WaitUntil([&] { return TextOf((*w)["MaskEdit1"]) == L"____"; }))
                    << Narrow(TextOf((*w)["MaskEdit1"]));
            }
            ChooseItem((*w)["ComboBox3"], 1);
        }
        ASSERT_TRUE(SaveByKeyboard());
        const std::string shadow = c.typed ? "3" : "1";
        EXPECT_EQ(game->Read(L"setting.ini"),
                  IniReplace(IniReplace(wide, "RESOLUTIONWIDTH", c.written), "SHADOW", shadow));
        EXPECT_FALSE(tool->WaitMessageBox(Ms(0)).has_value());
        tool.reset();
    }
}

TEST_F(Settings, ReadOnlySettingIniShowsTheWriteErrorAndChangesNothing) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    game->SetReadOnly(L"setting.ini", true);
    ChooseItem((*w)["ComboBox1"], 0);
    ASSERT_TRUE(ToggleCheck("CheckBox2"));

    PressCtrlS();
    auto box = tool->WaitMessageBox();
    ExpectErrorBox(box, L"In " + game->File(L"setting.ini").wstring() + L" kann nicht geschrieben werden.");
    ASSERT_TRUE(box);
    ASSERT_TRUE(tool->PressOk(*box));
    EXPECT_TRUE(tool->MainWindow()) << "the window stays";
    EXPECT_EQ(game->Read(L"setting.ini"), SampleSettingIni());
    EXPECT_EQ(game->Read(L"system.ini"), SampleSystemIni("LANG=0"));
    EXPECT_TRUE(GetFileAttributesW(game->File(L"setting.ini").c_str()) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(Settings, AfterAFailedLanguageCheckASaveKeepsEveryValueThePlayerDidNotChange) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=abc"));
    Window* w = StartPastTheBox();
    ASSERT_TRUE(w);

    ASSERT_TRUE(SaveByKeyboard()); // nothing was loaded, so nothing is written
    EXPECT_EQ(game->Read(L"setting.ini"), SampleSettingIni());
    ChooseItem((*w)["ComboBox1"], 0);
    ASSERT_TRUE(SaveByKeyboard()); // the player's one change is written
    EXPECT_EQ(game->Read(L"setting.ini"), IniReplace(SampleSettingIni(), "TEXTURELOD", "0"));
    EXPECT_EQ(game->Read(L"system.ini"), SampleSystemIni("LANG=abc"));
}

} // namespace
} // namespace wt
