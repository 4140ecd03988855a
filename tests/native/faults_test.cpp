// The player's files under faults: a process killed during a save, a full
// disk, files that vanish or turn into folders while the tool runs.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <random>

#include "form_fixture.h"
#include "files/fileio.h"

namespace {

// The two states a save alternates between: only TEXTURELOD differs.
std::string StateWith(const char* textureLod) {
    std::string s = FullSettings;
    s.replace(s.find("TEXTURELOD=2"), 12, std::string("TEXTURELOD=") + textureLod);
    return s;
}

TEST_F(ToolTest, KilledDuringSavesLeavesTheOldOrTheNewFile) {
    const std::string a = StateWith("2"), b = StateWith("0");
    MakeGame(a);
    Start();
    ASSERT_TRUE(platform.errors.empty());
    std::mt19937 random(12345);
    for (int round = 0; round < 60; ++round) {
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            for (int i = 0;; ++i) {
                Form1->ComboBox1->SetItemIndex(i % 2 ? 2 : 0);
                Form1->SaveSettings();
            }
        }
        usleep(std::uniform_int_distribution<int>(0, 4000)(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        std::string now = Settings();
        ASSERT_TRUE(now == a || now == b) << "round " << round << ":\n" << now;
    }
}

// A file-size limit below the file's size: writing the new copy fails as on a
// full disk.
TEST_F(ToolTest, FullDiskKeepsTheOldFileAndShowsTheWriteError) {
    std::string settings = FullSettings + std::string(64 * 1024, ';') + "\r\n";
    MakeGame(settings);
    Start();
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{16 * 1024, 16 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        Form1->ComboBox1->SetItemIndex(0);
        Form1->Spei->Click();
        bool shown = platform.errors.size() == 1 &&
                     platform.errors[0] ==
                         "In " + vcl::fileio::PathToUtf8(dir / "setting.ini") + " kann nicht geschrieben werden.";
        _exit(shown ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Settings(), settings);
}

TEST_F(ToolTest, SettingsTurnedIntoAFolderWhileRunning) {
    MakeGame();
    Start();
    fs::remove(dir / "setting.ini");
    fs::create_directory(dir / "setting.ini");
    Form1->Aktu->Click(); // message 0, then every key reads as missing
    Form1->Spei->Click(); // message 0 again, nothing written
    EXPECT_EQ(platform.messages.size(), 2u);
    EXPECT_TRUE(platform.errors.empty());
    EXPECT_TRUE(fs::is_directory(dir / "setting.ini"));
    EXPECT_FALSE(Form1->Closed());
}

TEST_F(ToolTest, GameRewritingSettingsWhileOpenIsSeenByRefresh) {
    MakeGame();
    Start();
    for (const char* value : {"0", "1", "2"}) {
        scratch::Put(dir / "setting.ini", std::string("[Visual]\nTEXTURELOD=") + value + "\n");
        Form1->Aktu->Click();
        EXPECT_EQ(Form1->ComboBox1->ItemIndex(), std::stoi(value));
    }
}

// A save cut short while it wrote setting.ini in place: the next start puts
// the old options back, says so once, and shows them.
TEST_F(ToolTest, StartAfterASaveCutShortInPlaceRestoresTheOptions) {
    const std::string torn = std::string(FullSettings).substr(0, 100);
    MakeGame(torn);
    scratch::Put(vcl::fileio::RecoveryCopy(dir / "setting.ini"), FullSettings);
    Start();
    EXPECT_TRUE(platform.errors.empty());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].rfind(
                  "Das Speichern in " + vcl::fileio::PathToUtf8(dir / "setting.ini") + " wurde unterbrochen", 0),
              0u)
        << platform.messages[0];
    EXPECT_EQ(Settings(), FullSettings);
    EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 2);
    EXPECT_FALSE(fs::exists(vcl::fileio::RecoveryCopy(dir / "setting.ini")));
}

} // namespace
