// The check of the game folder and the tool's language preference.
#include "Unit1.h"
#include "files/fileio.h"
#include "files/save_text.h"

using vcl::fileio::FileExists;

namespace {
// The clients that the folder check and the save look for.
const char* const Clients[] = {"VyrOnline.exe", "VyrOnlineEng.exe", "VyrOnlineEng0.exe"};
} // namespace

bool TForm1::GameFilesPresent(bool atCheck) {
    for (auto [file, message] :
         {std::pair{"setting.ini", TextId::SettingIniMissing}, std::pair{"system.ini", TextId::SystemIniMissing}}) {
        if (!FileExists(GameIniFile(file))) {
            if (atCheck) CloseOnShow = true;
            vcl::ShowMessage(Text(message));
            return false;
        }
    }
    return true;
}

bool TForm1::ClientPresent() {
    for (const char* client : Clients)
        if (FileExists(GameFile(client))) return true;
    return false;
}

bool TForm1::RecoverGameFiles() {
    bool settled = true;
    for (const char* name : {"setting.ini", "system.ini"}) {
        // An elevated tool saves into the game folder's file and its copy.
        std::vector<vcl::Path> paths{GameIniFile(name)};
        if (!(paths.front() == GameFile(name))) paths.push_back(GameFile(name));
        for (const vcl::Path& path : paths) {
            vcl::Path copy;
            const std::string file = vcl::fileio::PathToUtf8(path);
            switch (vcl::fileio::Recover(path, &copy)) {
            case vcl::fileio::RecoverResult::Nothing:
                break;
            case vcl::fileio::RecoverResult::RestoredOld:
                vcl::ShowMessage("Das Speichern in " + file +
                                 " wurde unterbrochen; die Optionen wurden wiederhergestellt.\n\nSaving to " + file +
                                 " was interrupted; the options have been restored.");
                break;
            case vcl::fileio::RecoverResult::Failed:
                vcl::ShowMessage(file + " kann nicht wiederhergestellt werden; die bisherigen Optionen liegen in " +
                                 vcl::fileio::PathToUtf8(copy) + ".\n\n" + file +
                                 " cannot be restored; the previous options are in " + vcl::fileio::PathToUtf8(copy) +
                                 ".");
                settled = false;
                break;
            case vcl::fileio::RecoverResult::Unreadable:
                vcl::ShowMessage(vcl::save_text::UnreadableAtLoad(file, vcl::fileio::PathToUtf8(copy)));
                settled = false;
                break;
            case vcl::fileio::RecoverResult::KeptOther:
                // The file is whole: the load goes on, and the player knows
                // where the earlier options are.
                vcl::ShowMessage(vcl::save_text::KeptOtherAtLoad(file, vcl::fileio::PathToUtf8(copy)));
                break;
            }
        }
    }
    return settled;
}

void TForm1::CheckGameFiles() {
    if (!GameFilesPresent(true)) return;

    // A system.ini that is there but cannot be read raises the read error
    // here, so a read that failed never turns into LANG=0 written back.
    IniValue = ReadIni(GameIniFile("system.ini"), "EDITTOOL", "LANG");
    if (IniValue == "Default") IniValue = "0";
    int stored = vcl::StrToInt(IniValue);
    // Only 0 and 1 have a row of texts; any other number speaks German and
    // leaves the check marks and the stored text as they are.
    Lang = stored == 1 ? 1 : 0;
    if (stored == 0 || stored == 1) {
        Deutsch1->SetChecked(stored == 0);
        Englisch1->SetChecked(stored == 1);
    }
    WriteGameIni("system.ini", {{"EDITTOOL", "LANG", IniValue}});

    CloseOnShow = !ClientPresent();
    if (CloseOnShow) vcl::ShowMessage(Text(TextId::ClientMissing));
}
