// The window follows the game's files while another program writes them, and
// a save keeps what that program wrote: on the shipped tool, with real input.
#include "exe_fixture.h"

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "loop_helpers.h"
#include "Unit1.h"
#include "base/win32/strict_calls_win.h"
#include "system/win32/windows_system_win.h"
#include "vcl/win32/loop_waits_win.h"

namespace wt {
namespace {

using namespace expect;

class Follow : public ExeTest {
protected:
    // The sample file as the game writes it after the tool has run: the
    // height without the blank.
    static std::string Sample() { return IniReplace(SampleSettingIni(), "RESOLUTIONHEIGHT", "768"); }

    // Milliseconds until pred holds, or nullopt after a second and a half.
    static std::optional<long> MsUntil(const std::function<bool()>& pred) {
        const auto start = std::chrono::steady_clock::now();
        if (!WaitUntil(pred, Ms(1500))) return std::nullopt;
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    }
};

// The window's logic in this process, on the platform's own waits and
// watches and the system's own services, with its boxes recorded: the hooks
// of the watch reach it. Loads as F5 does.
class InProcessTool final : public vcl::Platform {
public:
    explicit InProcessTool(const fs::path& gameDir) {
        vcl::SetPlatform(this);
        sys::SetSystem(&system_);
        GameDir = (gameDir / L"").native();
        ::Lang = 0;
        FillTexts();
        form = std::make_unique<TForm1>();
        form->AktuClick(nullptr);
    }
    ~InProcessTool() override {
        // Nothing of the form's may run after it: its watch, its call later
        // and what waits for an idle loop.
        real_.WatchFiles({}, nullptr);
        real_.CallLater(0, [] {});
        vcl::win32::MainLoopWaits().RunIdle();
        form.reset();
        vcl::SetPlatform(nullptr);
        sys::SetSystem(nullptr);
        base::win32::SetWatchRearmFails(false);
        base::win32::SetWatchArmFails(false);
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowErrorBox(const std::string& text) override { messages.push_back("error: " + text); }
    void CreateWindowFor(vcl::TForm&) override {}
    void Run(vcl::TForm&) override {}
    void CloseWindow(vcl::TForm&) override {}
    bool WatchFiles(const std::vector<base::Path>& files, std::function<void(vcl::WatchNews)> onNews) override {
        return real_.WatchFiles(files, std::move(onNews));
    }
    void CallLater(unsigned ms, std::function<void()> fn) override { real_.CallLater(ms, std::move(fn)); }
    void WhenIdle(std::function<void()> fn) override { real_.WhenIdle(std::move(fn)); }

    // Pumps the loop until the width's field shows width; false after 3 s.
    bool Shows(const std::string& width) {
        return PumpUntil([&] { return form->MaskEdit1->Text() == width; });
    }

    std::unique_ptr<TForm1> form;
    std::vector<std::string> messages;

private:
    vcl::win32::Win32Platform real_;
    sys::win32::WindowsSystem system_;
};

// Every change finds the folder's watch unable to be armed again: each is
// still followed, by the watch that replaces it, without F5 and without a word.
TEST_F(Follow, ADeadWatchIsReplacedAndTheNextChangeFollowedWithoutF5) {
    MakeGame(Sample(), SampleSystemIni("LANG=0"));
    InProcessTool tool(game->Dir());
    ASSERT_EQ(tool.form->MaskEdit1->Text(), "1024");
    base::win32::SetWatchRearmFails(true);
    for (const char* width : {"1600", "1280", "1600"}) {
        game->Write(L"setting.ini", IniReplace(Sample(), "RESOLUTIONWIDTH", width));
        EXPECT_TRUE(tool.Shows(width)) << "the window still shows " << tool.form->MaskEdit1->Text();
    }
    EXPECT_EQ(tool.messages, std::vector<std::string>{});
}

// The folder cannot be watched again at all: the change that came is shown,
// the player is told once (F5 included) that the window no longer follows,
// and once the folder can be watched the window follows again by itself.
TEST_F(Follow, AWatchThatCannotBeReplacedIsToldOnceAndFollowsAgainOnceItCan) {
    MakeGame(Sample(), SampleSystemIni("LANG=0"));
    InProcessTool tool(game->Dir());
    base::win32::SetWatchArmFails(true);
    game->Write(L"setting.ini", IniReplace(Sample(), "RESOLUTIONWIDTH", "1600"));
    EXPECT_TRUE(tool.Shows("1600"));
    const std::vector<std::string> told{TextIn(0, TextId::NotFollowing)};
    EXPECT_TRUE(PumpUntil([&] { return !tool.messages.empty(); }));
    game->Write(L"setting.ini", IniReplace(Sample(), "RESOLUTIONWIDTH", "1280"));
    tool.form->AktuClick(nullptr); // F5 shows the file, and cannot watch it either
    EXPECT_EQ(tool.form->MaskEdit1->Text(), "1280");
    game->Write(L"setting.ini", IniReplace(Sample(), "RESOLUTIONWIDTH", "1152"));
    Pump(2500); // the timer tries again, twice, in vain
    EXPECT_EQ(tool.form->MaskEdit1->Text(), "1280");
    EXPECT_EQ(tool.messages, told);

    base::win32::SetWatchArmFails(false);
    EXPECT_TRUE(tool.Shows("1152")) << "the change made meanwhile was not followed";
    game->Write(L"setting.ini", IniReplace(Sample(), "RESOLUTIONWIDTH", "1600"));
    EXPECT_TRUE(tool.Shows("1600")) << "the next change was not followed";
    EXPECT_EQ(tool.messages, told);
}

TEST_F(Follow, AnOutsideWriteShowsWithinASecondAndASaveKeepsItBesideThePlayersChanges) {
    MakeGame(Sample(), SampleSystemIni("LANG=0"));
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    ChooseItem((*w)["ComboBox3"], 1); // the player's, before: shadows 3 -> 1
    std::string theirs = Sample();
    for (auto [key, value] : {std::pair{"RESOLUTIONWIDTH", "1600"}, {"GAMMA", "0"}, {"SHADOW", "2"}, {"GUIDE", "1"}})
        theirs = IniReplace(theirs, key, value);
    theirs += "[Added]\r\nKEY=1\r\n";
    game->Write(L"setting.ini", theirs);
    const auto shown = MsUntil([&] {
        return TextOf((*w)["MaskEdit1"]) == L"1600" && ComboSelection((*w)["ComboBox6"]) == 0 &&
               ComboSelection((*w)["ComboBox14"]) == 1;
    });
    ASSERT_TRUE(shown) << "the window still shows " << Narrow(TextOf((*w)["MaskEdit1"]));
    EXPECT_LE(*shown, 1000);
    EXPECT_EQ(ComboSelection((*w)["ComboBox3"]), 1); // the player's change stays
    ChooseItem((*w)["ComboBox8"], 1);                // and one after
    ASSERT_TRUE(SaveByKeyboard());
    EXPECT_EQ(game->Read(L"setting.ini"), IniReplace(IniReplace(theirs, "SHADOW", "1"), "DUNGEONS_SIGHT", "1"));
    EXPECT_FALSE(tool->WaitMessageBox(Ms(0)).has_value());
}

TEST_F(Follow, AFileWrittenInTwoHalvesNeverShowsTheFirstHalfsValues) {
    MakeGame(Sample(), SampleSystemIni("LANG=0"));
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    const std::string whole = IniReplace(Sample(), "RESOLUTIONWIDTH", "1600");
    const std::string half = whole.substr(0, whole.find("RESOLUTIONWIDTH=16") + 18);
    std::set<std::wstring> seen;
    std::atomic<bool> stop{false};
    std::thread watcher([&] {
        while (!stop) {
            seen.insert(TextOf((*w)["MaskEdit1"]) + L"|" + TextOf((*w)["MaskEdit2"]));
            Sleep(2);
        }
    });
    game->Write(L"setting.ini", half);
    Sleep(20);
    game->Write(L"setting.ini", whole);
    const bool shown = WaitUntil([&] { return TextOf((*w)["MaskEdit1"]) == L"1600"; }, Ms(1500));
    Sleep(300);
    stop = true;
    watcher.join();
    EXPECT_TRUE(shown);
    EXPECT_EQ(seen, (std::set<std::wstring>{L"1024|768_", L"1600|768_"}));
}

TEST_F(Follow, ASaveWithNothingChangedLeavesBothFilesAsTheyWere) {
    const std::string system = IniReplace(SampleSystemIni("LANG=0"), "MODE_WINDOW", "0");
    MakeGame(Sample(), system);
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    auto writeTime = [&](const wchar_t* name) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExW(game->File(name).c_str(), GetFileExInfoStandard, &data);
        return (ULONGLONG(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    };
    const auto settingTime = writeTime(L"setting.ini"), systemTime = writeTime(L"system.ini");
    Sleep(50);
    ASSERT_TRUE(SaveByKeyboard());
    EXPECT_EQ(game->Read(L"setting.ini"), Sample());
    EXPECT_EQ(game->Read(L"system.ini"), system);
    EXPECT_EQ(writeTime(L"setting.ini"), settingTime);
    EXPECT_EQ(writeTime(L"system.ini"), systemTime);
}

// Another program (a launcher switching its own window mode) writes the keys
// that the check boxes set besides their own, alone; the player changes only
// the shadows and saves: those keys stay as the other program wrote them.
TEST_F(Follow, CompanionKeysWrittenAloneByAnotherProgramStay) {
    MakeGame(Sample(), SampleSystemIni("LANG=0"));
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    const std::string theirs = IniReplace(Sample(), "HIGH_EFFECT2", "0");
    const std::string system = IniReplace(SampleSystemIni("LANG=0"), "MODE_WINDOW", "1");
    game->Write(L"system.ini", system);
    game->Write(L"setting.ini", theirs);
    ChooseItem((*w)["ComboBox3"], 1);
    ASSERT_TRUE(SaveByKeyboard());
    EXPECT_EQ(game->Read(L"setting.ini"), IniReplace(theirs, "SHADOW", "1"));
    EXPECT_EQ(game->Read(L"system.ini"), system);
    EXPECT_TRUE(IsChecked((*w)["CheckBox1"]));
}

// The brightness list is open while another program writes GAMMA; Return on
// the item still highlighted, the commonest way to close a list, is no
// choice: the window shows the file's value and a save leaves it.
TEST_F(Follow, AListClosedWithReturnOnItsItemFollowsTheFileAndASaveLeavesIt) {
    MakeGame(Sample(), SampleSystemIni("LANG=0"));
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    const HWND gamma = (*w)["ComboBox6"];
    ASSERT_EQ(ComboSelection(gamma), 3);
    ClickCenter(gamma);
    ASSERT_TRUE(WaitUntil([&] { return tool->Focused() == gamma || IsChild(gamma, tool->Focused()); }));
    PressKey(VK_F4);
    ASSERT_TRUE(WaitUntil([&] { return SendMessageW(gamma, CB_GETDROPPEDSTATE, 0, 0) != 0; }));
    const std::string theirs = IniReplace(Sample(), "GAMMA", "0");
    game->Write(L"setting.ini", theirs);
    Sleep(300); // noticed, and held back while the list is open
    EXPECT_EQ(ComboSelection(gamma), 3);
    PressKey(VK_RETURN);
    EXPECT_TRUE(MsUntil([&] { return ComboSelection(gamma) == 0; })) << "the list shows " << ComboSelection(gamma);
    ChooseItem((*w)["ComboBox3"], 1);
    ASSERT_TRUE(SaveByKeyboard());
    EXPECT_EQ(game->Read(L"setting.ini"), IniReplace(theirs, "SHADOW", "1"));
}

// Shadows 3 at load; the player picks 2, the game writes 0 (and a brightness
// of its own), the player picks 3 again: a choice other than what the file
// holds now, so the list stays on it and a save writes it.
TEST_F(Follow, APickBackAfterTheGamesWriteStaysThePlayersAndIsSaved) {
    MakeGame(Sample(), SampleSystemIni("LANG=0"));
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    const HWND shadow = (*w)["ComboBox3"];
    ASSERT_EQ(ComboSelection(shadow), 3);
    ChooseItem(shadow, 2);
    const std::string theirs = IniReplace(IniReplace(Sample(), "SHADOW", "0"), "GAMMA", "0");
    game->Write(L"setting.ini", theirs);
    ASSERT_TRUE(MsUntil([&] { return ComboSelection((*w)["ComboBox6"]) == 0; })) << "the game's write was not shown";
    EXPECT_EQ(ComboSelection(shadow), 2);
    ChooseItem(shadow, 3);
    EXPECT_FALSE(MsUntil([&] { return ComboSelection(shadow) != 3; })) << "the list left the player's pick";
    ASSERT_TRUE(SaveByKeyboard());
    EXPECT_EQ(game->Read(L"setting.ini"), IniReplace(theirs, "SHADOW", "3"));
    EXPECT_EQ(ComboSelection(shadow), 3);
}

// A game that runs writes a log beside its files: with a file in the game
// folder growing every 10 ms, another program's new setting.ini, renamed in
// whole, still shows within the follow's aim.
TEST_F(Follow, AChangeShowsWhileALogBesideItGrowsEvery10Ms) {
    MakeGame(Sample(), SampleSystemIni("LANG=0"));
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    std::atomic<bool> stop{false};
    std::thread log([&] {
        while (!stop) {
            AppendLine(game->File(L"game.log"));
            Sleep(10);
        }
    });
    Sleep(200);
    game->Write(L"setting.new", IniReplace(Sample(), "RESOLUTIONWIDTH", "1600"));
    // Wine replaces no file that a process holds open, and the tool reads
    // setting.ini at each notice: the rename is tried until it lands.
    const bool renamed = WaitUntil([&] {
        return MoveFileExW(game->File(L"setting.new").c_str(), game->File(L"setting.ini").c_str(),
                           MOVEFILE_REPLACE_EXISTING) != 0;
    });
    const auto shown = renamed ? MsUntil([&] { return TextOf((*w)["MaskEdit1"]) == L"1600"; }) : std::nullopt;
    stop = true;
    log.join();
    ASSERT_TRUE(renamed);
    ASSERT_TRUE(shown) << "the window still shows " << Narrow(TextOf((*w)["MaskEdit1"]));
    EXPECT_LE(*shown, 1000);
}

// A stand-in game runs while the player saves, and writes its own options
// when it ends: the tool says once that the game takes them at its next start,
// follows the game's file, and names the saved option that the game set back.
TEST_F(Follow, TheGameRunningIsToldAndAnOptionItSetsBackIsNamed) {
    MakeGame(Sample(), SampleSystemIni("LANG=0"));
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    PROCESS_INFORMATION pi{};
    const fs::path client = game->File(L"VyrOnline.exe");
    ASSERT_EQ(StartProcess(client, L"\"" + client.wstring() + L"\" --run", game->Dir(), &pi), 0u);
    ChooseItem((*w)["ComboBox3"], 1);
    PressCtrlS();
    auto box = tool->WaitMessageBox();
    ExpectPlainBox(box, L"Das Spiel läuft. Es übernimmt die gespeicherten Optionen bei seinem nächsten Start und "
                        L"schreibt womöglich seine eigenen, wenn es endet.");
    ASSERT_TRUE(box && tool->PressOk(*box));
    EXPECT_EQ(IniRaw(game->Read(L"setting.ini"), "Visual", "SHADOW"), "1");

    // The game ends and writes the options it had.
    game->Write(L"client-writes.ini", IniReplace(Sample(), "GAMMA", "1"));
    game->Write(L"client-stop.txt", "");
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u) << "the stand-in game did not write its options";
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    box = tool->WaitMessageBox();
    ExpectPlainBox(box, L"Das Spiel hat diese gespeicherten Optionen zurückgesetzt: Schatten.");
    ASSERT_TRUE(box && tool->PressOk(*box));
    EXPECT_EQ(ComboSelection((*w)["ComboBox3"]), 3);
    EXPECT_EQ(ComboSelection((*w)["ComboBox6"]), 1);
}

} // namespace
} // namespace wt
