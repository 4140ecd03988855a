// A system.ini that the player made read-only: a write that changes no value
// writes nothing and cannot fail, so the tool starts, shows, follows and saves
// as with a writable file; a write that is needed and refused after
// setting.ini was written says which file was saved and which was not, and
// the save still ends as a save of setting.ini.
#include "form_fixture.h"
#include "files/fileio.h"

#include <sys/stat.h>

namespace {

// A system.ini that holds what the tool would write: LANG, and the window
// mode of FullSettings.
const char* const SystemAsWritten = "[EDITTOOL]\r\nLANG=0\r\n[CLIENTVERSION]\r\nMODE_WINDOW=1\r\n";

struct ReadOnlyCase {
    const char* name;
    const char* system;   // system.ini, read-only from the start
    bool windowMode;      // the player also turns the window mode off
    bool statesBlocked;   // no earlier state can be kept either
    const char* atSave;   // what the save says, with %s for setting.ini's, %y for system.ini's path,
                          // %k for the start of the notice that no state was kept
    const char* settings; // setting.ini after the save
    friend void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }
};

const char* const SavedShadow = "SHADOW=0";
const char* const SavedShadowAndWindow = "SHADOW=0,WINDOWMODE=0";

const ReadOnlyCase ReadOnlyCases[] = {
    {"nothing_to_change", SystemAsWritten, false, false, "", SavedShadow},
    // The window mode is written into both files: setting.ini first.
    {"window_mode_changed", SystemAsWritten, true, false,
     "error: Die Optionen wurden in %s gespeichert, in %y aber nicht.\n\nThe options have been saved to %s, but not to "
     "%y.\n\nIn %y kann nicht geschrieben werden.\n",
     SavedShadowAndWindow},
    // The save that stops half-way still tells that setting.ini's earlier
    // state was not kept.
    {"window_mode_changed_states_not_kept", SystemAsWritten, true, true,
     "error: Die Optionen wurden in %s gespeichert, in %y aber nicht.\n\nThe options have been saved to %s, but not to "
     "%y.\n\nIn %y kann nicht geschrieben werden.\nmessage: %k…\n",
     SavedShadowAndWindow},
};

// FullSettings with the saved values ("KEY=V,KEY=V") in place.
std::string SettingsWith(const std::string& saved) {
    std::string s = FullSettings;
    for (size_t at = 0; at < saved.size();) {
        const size_t end = std::min(saved.find(',', at), saved.size());
        const std::string pair = saved.substr(at, end - at);
        const std::string key = pair.substr(0, pair.find('='));
        const size_t line = s.find("\n" + key + "=") + 1;
        s.replace(line, s.find("\r\n", line) - line, pair);
        at = end + 1;
    }
    return s;
}

class ReadOnlySystemIni : public ToolTest, public ::testing::WithParamInterface<ReadOnlyCase> {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the tool as another user";
        ToolTest::SetUp();
    }

    // Where the tool keeps its data: a file when no state can be kept.
    fs::path AppData() const { return dir / "appdata"; }
    std::string NotKept() const {
        return "Gespeichert. Frühere Einstellungen können aber nicht in " + files::fileio::PathToUtf8(AppData());
    }

    // What the platform was told since the last call, a line each; the
    // notice that no state was kept up to its folder, as its reason is the
    // system's.
    std::string Told() {
        std::string log;
        for (const auto& e : platform.errors) log += "error: " + e + "\n";
        for (const auto& m : platform.messages)
            log += "message: " + (m.rfind(NotKept(), 0) == 0 ? NotKept() + "…" : m) + "\n";
        platform.errors.clear();
        platform.messages.clear();
        return log;
    }

    // Another program writes setting.ini; the window follows once it is quiet.
    void GameWrites(const std::string& settings) {
        scratch::Put(dir / "setting.ini", settings);
        if (platform.onFolderChange) platform.onFolderChange();
        for (int i = 0; i < 10 && platform.RunLater();) ++i;
    }
};

TEST_P(ReadOnlySystemIni, WritesOnlyWhatChangesAndSaysWhichFileWasSaved) {
    const ReadOnlyCase& c = GetParam();
    MakeGame(FullSettings, c.system);
    for (const fs::path& p : {dir, dir / "setting.ini", dir / "system.ini", dir / "VyrOnline.exe"})
        ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0) << p;
    ASSERT_EQ(::chmod((dir / "system.ini").c_str(), 0444), 0);
    if (c.statesBlocked) scratch::Put(AppData(), "a file where the tool's data folder would be");
    else fs::create_directory(AppData());
    ASSERT_EQ(::chown(AppData().c_str(), 65534, 65534), 0);
    platform.knownFolders.LocalAppData = AppData();
    const auto fill = [&](std::string text) {
        return base::FillMarks(text, {{'s', files::fileio::PathToUtf8(dir / "setting.ini")},
                                      {'y', files::fileio::PathToUtf8(dir / "system.ini")},
                                      {'k', NotKept()}});
    };

    const std::string shown = RunAsNobody([&] {
        std::string log;
        const auto step = [&](const char* what, const std::string& told) {
            if (!told.empty()) log += std::string(what) + ":\n" + told;
        };
        Start();
        step("start", Told());
        if (Form1->ComboBox1->ItemIndex() != 2) log += "the values are not shown\n";
        Player(Form1->ComboBox3).Chooses(0);
        if (c.windowMode) Player(Form1->CheckBox2).Clicks();
        Form1->Spei->Click();
        step("save", Told());
        if (Settings() != SettingsWith(c.settings)) log += "setting.ini after the save:\n" + Settings() + "\n";
        if (!platform.later) log += "the save does not end by following\n";
        // What the save wrote is the file's: another program's later values show.
        GameWrites(SettingsWith("TEXTURELOD=1,SHADOW=2,WINDOWMODE=1"));
        if (Form1->ComboBox1->ItemIndex() != 1) log += "setting.ini is not followed\n";
        if (Form1->ComboBox3->ItemIndex() != 2) log += "the saved list stays the player's\n";
        // A window mode that system.ini still lacks stays the player's until a
        // save writes it there too: the follow leaves it.
        if (Form1->CheckBox2->Checked() == c.windowMode)
            log += c.windowMode ? "a follow overwrote the window mode that system.ini lacks\n"
                                : "the saved window mode stays the player's\n";
        step("follow", Told());
        return log;
    });

    std::string expected;
    if (*c.atSave) expected += "save:\n" + fill(c.atSave);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(System(), c.system) << "system.ini is never written";
}

INSTANTIATE_TEST_SUITE_P(Saves, ReadOnlySystemIni, ::testing::ValuesIn(ReadOnlyCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
