// The player's choices on every path of the window: a save that stops
// half-way, a language command, a keystroke taken back, a field emptied, and
// a value the window cannot show named to the player.
#include <sys/stat.h>

#include "form_fixture.h"
#include "files/fileio.h"

namespace {

class Choices : public ToolTest {
protected:
    std::string Value(const char* key) const { return Ini("setting.ini", "Visual", key); }
    // Another program writes setting.ini; the window follows once it is quiet.
    void OutsideWrite(const std::string& settings) {
        scratch::Put(dir / "setting.ini", settings);
        if (platform.onFolderChange) platform.onFolderChange();
        for (int i = 0; i < 10 && platform.RunLater();) ++i;
    }
};

std::string With(std::string s, const char* key, const char* value) {
    const std::string at = std::string("\n") + key + "=";
    const size_t begin = s.find(at) + 1, end = s.find("\r\n", begin);
    return s.replace(begin, end - begin, std::string(key) + "=" + value);
}

// The window mode lives in both files: a save that could write setting.ini
// alone leaves the choice the player's, and the next save writes the rest.
TEST_F(Choices, AfterAHalfDoneSaveTheNextSaveWritesTheRest) {
    MakeGame(With(FullSettings, "WINDOWMODE", "0"), "[EDITTOOL]\r\nLANG=0\r\n[CLIENTVERSION]\r\nMODE_WINDOW=0\r\n");
    for (const fs::path& p : {dir, dir / "setting.ini", dir / "system.ini", dir / "VyrOnline.exe"})
        ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0) << p;
    ASSERT_EQ(::chmod((dir / "system.ini").c_str(), 0444), 0);
    const std::string log = RunAsNobody([&] {
        std::string log;
        Start();
        Player(Form1->CheckBox2).Clicks();
        Form1->Spei->Click();
        if (platform.errors.size() != 1) log += "the half-done save is not told\n";
        if (Value("WINDOWMODE") != "1") log += "setting.ini lacks the window mode\n";
        // The box clicked off and on again changes nothing of that.
        Player(Form1->CheckBox2).Clicks();
        Player(Form1->CheckBox2).Clicks();
        ::chmod((dir / "system.ini").c_str(), 0644);
        Form1->Spei->Click();
        if (platform.errors.size() != 1) log += "the second save failed\n";
        if (Ini("system.ini", "CLIENTVERSION", "MODE_WINDOW") != "1") log += "MODE_WINDOW is not written\n";
        // Now in both files: the file's, and followed.
        OutsideWrite(With(FullSettings, "WINDOWMODE", "0"));
        if (Form1->CheckBox2->Checked()) log += "the saved window mode is not followed\n";
        return log;
    });
    EXPECT_EQ(log, "");
}

TEST_F(Choices, ALanguageCommandKeepsUnsavedChoicesAndF5DropsThem) {
    MakeGame();
    Start();
    Player(Form1->ComboBox3).Chooses(1);
    Player(Form1->MaskEdit1).Types("800 ");
    Form1->Englisch1->Click();
    EXPECT_EQ(Form1->ComboBox3->Text(), "Medium") << "the pick, in English";
    EXPECT_EQ(Form1->MaskEdit1->Text(), "800 ");
    Form1->Deutsch1->Click();
    EXPECT_EQ(Form1->ComboBox3->Text(), "Mittel");
    Form1->Spei->Click();
    EXPECT_EQ(Value("SHADOW"), "1");
    EXPECT_EQ(Value("RESOLUTIONWIDTH"), "800");

    Player(Form1->ComboBox3).Chooses(2);
    Form1->Aktu->Click();
    EXPECT_EQ(Form1->ComboBox3->ItemIndex(), 1) << "F5 shows what the file holds";
    Form1->Spei->Click();
    EXPECT_EQ(Value("SHADOW"), "1");
}

// A field the player empties stands for no value; a keystroke taken back in
// a width the field cannot show leaves the file's width.
TEST_F(Choices, ASaveNeverWritesBlanksOrACutWidth) {
    MakeGame(With(FullSettings, "RESOLUTIONWIDTH", "11520"));
    Start();
    Player(Form1->MaskEdit1).Types("1   ");
    Player(Form1->MaskEdit1).Types("    ");
    Player(Form1->MaskEdit2).Types("    ");
    Player(Form1->ComboBox3).Chooses(1);
    Form1->Spei->Click();
    EXPECT_TRUE(platform.errors.empty());
    EXPECT_EQ(Settings(), With(With(FullSettings, "RESOLUTIONWIDTH", "11520"), "SHADOW", "1"));
}

// The game sets back a saved list to a value outside its items: the notice
// names it with the file's text.
TEST_F(Choices, TheSetBackNoticeNamesAValueOutsideTheListByItsText) {
    MakeGame(FullSettings, "[EDITTOOL]\r\nLANG=0\r\n[CLIENTVERSION]\r\nMODE_WINDOW=1\r\n");
    Start();
    platform.clientRunning = true;
    Player(Form1->ComboBox3).Chooses(1);
    Form1->Spei->Click();
    platform.clientRunning = false;
    OutsideWrite(With(FullSettings, "SHADOW", "7"));
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[1], "Das Spiel hat diese gespeicherten Optionen zurückgesetzt: Schatten (\"7\").");
}

} // namespace
