// The main window: creation, showing, the menu commands and the client launch.
#include "Unit1.h"
#include "files/fileio.h"
#include "version.h"

using namespace vcl;
using namespace files;
using base::Path;

std::unique_ptr<TForm1> Form1;
base::Path GameDir;
bool CloseOnShow = false;

TForm1::TForm1() : TForm("Form1") {
    Load(Form1Description());
    BindOptions();
    // Until the account has been told, the current user's settings may be
    // another account's.
    Skal->SetEnabled(false);
}

void TForm1::FormCreate(TObject*) {
    KeptStates.Start();
    base::Path exe = sys::GetSystem().ExePath();
    if (!exe.has_parent_path()) {
        // Without its own folder the tool cannot know where the game's files
        // are, and must not guess: say the files are not found and close.
        Lang = 0;
        FillTexts();
        CloseOnShow = true;
        ShowMessage(Texts[0][static_cast<int>(TextId::SettingIniMissing)]);
        return;
    }
    GameDir = exe.parent_path();
    GameDir += base::Path::preferred_separator;
    Lang = 0;
    FillTexts();
    LoadSequence(true);
}

void TForm1::FormShow(TObject*) {
    if (CloseOnShow) Close();
}

void TForm1::BeenClick(TObject*) { Close(); }

void TForm1::LoadSequence(bool atStart, Choices choices) {
    // The values on the window are the file's as the last load found it: a
    // sequence that an error stops before LoadSettings fills them again must
    // not let a save write them over what the file holds now.
    OptionModel.BeginLoad();
    const GameFiles files(GameDir);
    // The game's files are followed whatever becomes of the load: a load
    // that stops leaves the options it did not reach to the follow, which
    // shows the file's next change on them, or the file itself as soon as
    // it can be read where the load could not read it.
    WatchGameFiles(files);
    const auto stopped = [this] {
        if (!ReadFollowed()) FollowSoon();
    };
    try {
        // A save cut short is settled first, as before a save: a torn file is
        // never loaded, or its values would count as loaded and the next save
        // would write them back.
        const GameFiles::Recovered recovered = files.Recover();
        for (const std::string& message : recovered.Messages) ShowMessage(message);
        if (!recovered.Settled) return stopped();
        CheckGameFiles(files);
        if (atStart)
            if (const auto notice = files.OtherAccountNotice()) ShowMessage(*notice);
        ApplyLanguage();
        // The lists' items were replaced: the player's choices come back on them.
        ShowPlayersChoices();
        // At start the item's state waits until the window is up: it asks
        // the registry about each client, which the window need not wait for.
        if (atStart) vcl::GetPlatform().WhenIdle([this] { ShowScaling(); });
        else ShowScaling();
        LoadSettings(files, choices);
    } catch (...) {
        stopped();
        throw;
    }
}

// F5 shows what the files hold: the player's unsaved choices go.
void TForm1::AktuClick(TObject*) { LoadSequence(false, Choices::Drop); }

void TForm1::SpeiClick(TObject*) { SaveSettings(); }

void TForm1::SelectLanguage(int lang) {
    Deutsch1->SetChecked(lang == 0);
    Englisch1->SetChecked(lang == 1);
    GameFiles(GameDir).Write("system.ini", {{"EDITTOOL", "LANG", IntToStr(lang)}});
    Lang = lang;
    LoadSequence();
}

void TForm1::Deutsch1Click(TObject*) { SelectLanguage(0); }

void TForm1::Englisch1Click(TObject*) { SelectLanguage(1); }

void TForm1::Info1Click(TObject*) {
    // The same in both languages: the tool's name, version and what it is.
    ShowMessage(VYR_PRODUCTNAME "\nVersion " VYR_FILEVERSION_TEXT "\n\n" VYR_DESCRIPTION "\nFreeware");
}

std::vector<base::Path> TForm1::ClientPrograms() const {
    // The start button's own candidates, in order of preference. Only their
    // names: a check of the game running asks the system nothing more.
    std::vector<base::Path> programs;
    for (const char* name : {"VyrOnline0.exe", "VyrOnline.exe", "VyrOnlineEng0.exe", "VyrOnlineEng.exe"})
        programs.push_back(GameFiles::InFolder(GameDir, name));
    return programs;
}

void TForm1::SpeedButton1Click(TObject*) {
    for (const base::Path& client : ClientPrograms()) {
        if (!fileio::FileExists(client)) continue;
        // A save that found a game file missing has told the player so; the
        // window stays open with the player's choices.
        if (!SaveSettings()) return;
        // The game runs in its own folder, wherever the tool was started from.
        std::string reason = sys::GetSystem().StartProgram(client, GameDir, Handle());
        if (!reason.empty())
            throw base::Exception(Text(TextId::ClientNotStarted, {{'s', fileio::PathToUtf8(client)}, {'r', reason}}));
        Close();
        return;
    }
    ShowMessage(Text(TextId::ClientMissing));
}
