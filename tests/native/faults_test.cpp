// The player's files under faults: a process killed during a save, a full
// disk, files that vanish or turn into folders while the tool runs.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <random>

#include "form_fixture.h"
#include "files/fileio.h"
#include "files/outcome.h"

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
                         "In " + files::fileio::PathToUtf8(dir / "setting.ini") + " kann nicht geschrieben werden.";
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
// the old options back, says so once, and shows them. Its copies lie beside
// the file, or in the tool's own folder under the local data folder that the
// system names (a folder that takes no new files).
TEST_F(ToolTest, StartAfterASaveCutShortInPlaceRestoresTheOptions) {
    const std::string torn = std::string(FullSettings).substr(0, 100);
    for (const bool aside : {false, true}) {
        SCOPED_TRACE(aside ? "copies in the tool's folder" : "copies beside the file");
        MakeGame(torn);
        platform.messages.clear();
        const fs::path file = dir / "setting.ini";
        platform.knownFolders.LocalAppData = dir / "local data";
        const fs::path place = aside ? platform.knownFolders.LocalAppData / "VYR-Edit-Tool" / "copies" /
                                           files::fileio::FolderNameFor(fs::canonical(file)) / "setting.ini"
                                     : file;
        fs::create_directories(place.parent_path());
        scratch::Put(files::fileio::RecoveryCopy(place), FullSettings);
        Start();
        EXPECT_TRUE(platform.errors.empty());
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].rfind(
                      "Das Speichern in " + files::fileio::PathToUtf8(file) + " wurde unterbrochen", 0),
                  0u)
            << platform.messages[0];
        EXPECT_EQ(Settings(), FullSettings);
        EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 2);
        EXPECT_FALSE(fs::exists(files::fileio::RecoveryCopy(place)));
    }
}

// Every load settles a save cut short first, as the start does: a torn file
// gets its options back and is never loaded torn; a whole state that another
// program wrote since stays and is loaded, and the player is told once where
// the options from before that save are.
TEST_F(ToolTest, EveryLoadSettlesASaveCutShortFirst) {
    enum class When { Start, Refresh, German, English };
    // The save wrote two values; the file shows the first of them when cut.
    std::string written = StateWith("0");
    written.replace(written.find("WINDOWMODE=1"), 12, "WINDOWMODE=0");
    const std::string old = FullSettings, other = StateWith("1");
    const std::size_t cut = written.find("TEXTURELOD=0") + 13;
    const struct {
        const char* name;
        std::string file;
        int shown; // TEXTURELOD on the window afterwards
        bool kept;
    } states[] = {
        {"torn", written.substr(0, cut) + old.substr(cut), 2, false},
        {"torn, the rest zeros", written.substr(0, cut) + std::string(old.size() - cut, '\0'), 2, false},
        {"another program's whole write", other, 1, true},
    };
    for (When when : {When::Start, When::Refresh, When::German, When::English})
        for (const auto& state : states) {
            SCOPED_TRACE(std::string(state.name) + ", load " + std::to_string(static_cast<int>(when)));
            MakeGame(old);
            if (when != When::Start) Start();
            platform.messages.clear();
            const fs::path file = dir / "setting.ini";
            scratch::Put(file, state.file);
            scratch::Put(files::fileio::RecoveryCopy(file, "-7"), old);
            scratch::Put(files::fileio::NewCopy(file, "-7"), written);
            if (when == When::Start) Start();
            if (when == When::Refresh) Form1->Aktu->Click();
            if (when == When::German) Form1->Deutsch1->Click();
            if (when == When::English) Form1->Englisch1->Click();
            EXPECT_TRUE(platform.errors.empty());
            ASSERT_EQ(platform.messages.size(), 1u);
            const std::string path = files::fileio::PathToUtf8(file);
            const std::string kept = files::fileio::PathToUtf8(dir / "setting.ini.vyr-kept");
            const std::string german =
                state.kept ? path +
                                 " wurde nach einem unterbrochenen Speichern von einem anderen Programm geschrieben "
                                 "und bleibt so; die Optionen von vor diesem Speichern liegen in " +
                                 kept + "."
                           : "Das Speichern in " + path + " wurde unterbrochen; die Optionen wurden wiederhergestellt.";
            const std::string english =
                state.kept ? path +
                                 " was written by another program after a save was interrupted and stays as it is; "
                                 "the options from before that save are in " +
                                 kept + "."
                           : "Saving to " + path + " was interrupted; the options have been restored.";
            // Before the language is read both languages, after it the window's alone.
            EXPECT_EQ(platform.messages[0], when == When::Start     ? german + "\n\n" + english
                                            : when == When::English ? english
                                                                    : german);
            if (state.kept) EXPECT_EQ(scratch::Bytes(dir / "setting.ini.vyr-kept"), old);
            EXPECT_EQ(Settings(), state.kept ? other : old);
            EXPECT_EQ(Form1->ComboBox1->ItemIndex(), state.shown);
            EXPECT_FALSE(fs::exists(files::fileio::RecoveryCopy(file, "-7")));
            EXPECT_FALSE(fs::exists(files::fileio::NewCopy(file, "-7")));
            fs::remove(dir / "setting.ini.vyr-kept");
        }
}

// Files too large to be a game file or a copy of ours are never read whole:
// a game file that large is reported as unreadable and nothing is written; a
// copy that large is left alone, named once, and the options load and save.
TEST_F(ToolTest, FilesTooLargeToBeOursAreNotReadAndStopNothing) {
    const std::uint64_t tooLarge = files::fileio::kMaxFile + 1;
    {
        SCOPED_TRACE("a game file that large");
        MakeGame(FullSettings);
        const fs::path file = dir / "setting.ini";
        fs::resize_file(file, tooLarge);
        const std::string path = files::fileio::PathToUtf8(file);
        EXPECT_THROW(
            {
                try {
                    files::TIniFile(file).ReadString("Visual", "GAMMA", "Default");
                } catch (const base::EIniFileException& e) {
                    EXPECT_EQ(std::string(e.what()), path + " kann nicht gelesen werden");
                    throw;
                }
            },
            base::EIniFileException);
        EXPECT_THROW(files::TIniFile(file).WriteStrings({{"Visual", "GAMMA", "1"}}), files::WriteFault);
        EXPECT_EQ(fs::file_size(file), tooLarge);
        EXPECT_EQ(scratch::Names(dir), (std::vector<std::string>{"VyrOnline.exe", "setting.ini", "system.ini"}));
    }
    SCOPED_TRACE("a copy that large beside the file");
    MakeGame(FullSettings);
    const fs::path file = dir / "setting.ini", copy = files::fileio::RecoveryCopy(file, "-7");
    scratch::Put(copy, "");
    fs::resize_file(copy, tooLarge);
    Start();
    Form1->Aktu->Click();
    EXPECT_TRUE(platform.errors.empty()) << platform.errors.front();
    EXPECT_EQ(platform.messages,
              std::vector<std::string>{TextInBoth(TextId::TooLargeCopy, {{'s', files::fileio::PathToUtf8(copy)}})});
    Form1->ComboBox1->SetItemIndex(0);
    Form1->Spei->Click();
    EXPECT_TRUE(platform.errors.empty()) << platform.errors.front();
    EXPECT_EQ(fs::file_size(copy), tooLarge);
}

} // namespace
