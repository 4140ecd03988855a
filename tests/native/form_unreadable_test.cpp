// A game file that is there but cannot be read when a load runs: the player
// is told, no control takes a value from the failed read, and a save
// afterwards writes only what the player changed.
#include "form_fixture.h"
#include "files/fileio.h"

#include <sys/stat.h>

namespace {

enum class When { Start, Refresh, English };

struct UnreadableCase {
    const char* name;
    const char* file; // the file that cannot be read while the load runs
    When when;
    const char* error; // what the error box says, with %s for the file's full path
    const char* lang;  // LANG in system.ini afterwards
    // The game rewrote setting.ini between the start and the failing load;
    // not for a language command whose write fails: it loads nothing, and
    // the window rightly keeps what it shows.
    bool gameWrote;
    friend void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }
};

const UnreadableCase UnreadableCases[] = {
    {"setting_at_start", "setting.ini", When::Start, "%s kann nicht gelesen werden.", "0", false},
    {"setting_on_refresh", "setting.ini", When::Refresh, "%s kann nicht gelesen werden.", "0", true},
    {"setting_on_language", "setting.ini", When::English, "%s kann nicht gelesen werden.", "1", true},
    {"system_at_start", "system.ini", When::Start, "%s kann nicht gelesen werden.", "0", false},
    {"system_on_refresh", "system.ini", When::Refresh, "%s kann nicht gelesen werden.", "0", true},
    // The language command writes LANG first, and a file it cannot read it
    // does not write.
    {"system_on_language", "system.ini", When::English, "In %s kann nicht geschrieben werden.", "0", false},
};

using Values = std::vector<std::pair<const char*, const char*>>;

// FullSettings with values of its keys replaced, in order.
std::string SettingsWith(const Values& values) {
    std::string s = FullSettings;
    for (auto [key, value] : values) {
        const size_t at = s.find(std::string("\n") + key + "=") + 1;
        s.replace(at, s.find("\r\n", at) - at, std::string(key) + "=" + value);
    }
    return s;
}

class UnreadableTest : public ToolTest, public ::testing::WithParamInterface<UnreadableCase> {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the tool as another user";
        ToolTest::SetUp();
    }
};

TEST_P(UnreadableTest, LoadSaysSoAndASaveWritesOnlyThePlayersChanges) {
    const UnreadableCase& c = GetParam();
    // HIGH_EFFECT off, so that the player's click shows in the file.
    const Values start = {{"HIGH_EFFECT", "0"}, {"HIGH_EFFECT2", "0"}};
    Values game = start;
    if (c.gameWrote) game.insert(game.end(), {{"RESOLUTIONWIDTH", "1280"}, {"WINDOWMODE", "0"}});
    Values saved = game;
    saved.insert(saved.end(),
                 {{"SHADOW", "0"}, {"RESOLUTIONHEIGHT", "600 "}, {"HIGH_EFFECT", "1"}, {"HIGH_EFFECT2", "1"}});
    const std::string settings = SettingsWith(start);
    const std::string system = "[EDITTOOL]\r\nLANG=0\r\n[CLIENTVERSION]\r\nMODE_WINDOW=1\r\n";
    MakeGame(settings, system);
    // The tool runs as nobody, who owns the folder and its files.
    for (const fs::path& p : {dir, dir / "setting.ini", dir / "system.ini", dir / "VyrOnline.exe"})
        ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0) << p;
    const fs::path unreadable = dir / c.file;

    const std::string shown = RunAsNobody([&] {
        std::string log;
        auto errors = [&](const char* when) {
            for (const auto& e : platform.errors) log += std::string(when) + ": " + e + "\n";
            for (const auto& m : platform.messages) log += std::string(when) + " message: " + m + "\n";
            platform.errors.clear();
            platform.messages.clear();
        };
        if (c.when != When::Start) {
            Start();
            errors("start with the file readable");
        }
        scratch::Put(dir / "setting.ini", SettingsWith(game));
        ::chmod(unreadable.c_str(), 0200);
        if (c.when == When::Start) Start();
        if (c.when == When::Refresh) Form1->Aktu->Click();
        if (c.when == When::English) Form1->Englisch1->Click();
        errors("load");
        if (Form1->Closed()) log += "the window closed\n";
        ::chmod(unreadable.c_str(), 0644);
        // The player's own changes: a list, a check box, a resolution field.
        Player(Form1->ComboBox3).Chooses(0);
        Player(Form1->CheckBox1).Clicks();
        Player(Form1->MaskEdit2).Types("600_");
        Form1->Spei->Click();
        errors("save");
        return log;
    });

    std::string error = c.error;
    error.replace(error.find("%s"), 2, files::fileio::PathToUtf8(unreadable));
    EXPECT_EQ(shown, "load: " + error + "\n");
    EXPECT_EQ(Settings(), SettingsWith(saved));
    std::string lang = system;
    lang.replace(lang.find("LANG=0"), 6, std::string("LANG=") + c.lang);
    EXPECT_EQ(System(), lang);
}

INSTANTIATE_TEST_SUITE_P(Loads, UnreadableTest, ::testing::ValuesIn(UnreadableCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
