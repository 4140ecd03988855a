// The check of the game folder and the tool's language preference.
#include "Unit1.h"
#include "files/fileio.h"

using files::fileio::FileExists;

namespace {
// The clients that the folder check and the save look for.
const char* const Clients[] = {"VyrOnline.exe", "VyrOnlineEng.exe", "VyrOnlineEng0.exe"};
} // namespace

bool TForm1::TellMissing(TextId message, bool atCheck) {
    if (atCheck) CloseOnShow = true;
    vcl::ShowMessage(Text(message));
    return false;
}

bool TForm1::GameFilesPresent(const GameFiles& files, bool atCheck) {
    for (auto [file, message] :
         {std::pair{"setting.ini", TextId::SettingIniMissing}, std::pair{"system.ini", TextId::SystemIniMissing}})
        if (!FileExists(files.GameReads(file))) return TellMissing(message, atCheck);
    return true;
}

bool TForm1::CheckedClientPresent(const GameFiles& files) {
    for (const char* client : Clients)
        if (FileExists(files.InGameFolder(client))) return true;
    return false;
}

void TForm1::CheckGameFiles(const GameFiles& files) {
    if (!GameFilesPresent(files, true)) return;

    // A system.ini that is there but cannot be read raises the read error
    // here, so a read that failed never turns into LANG=0 written back.
    std::string value = files::TIniFile(files.GameReads("system.ini")).ReadString("EDITTOOL", "LANG", "Default");
    if (value == "Default") value = "0";
    int stored = vcl::StrToInt(value);
    // Only 0 and 1 have a row of texts; any other number speaks German and
    // leaves the check marks and the stored text as they are.
    Lang = stored == 1 ? 1 : 0;
    if (stored == 0 || stored == 1) {
        Deutsch1->SetChecked(stored == 0);
        Englisch1->SetChecked(stored == 1);
    }
    // A system.ini gone since it was read is told as missing, never made anew.
    if (!files.WriteIfThere("system.ini", {{"EDITTOOL", "LANG", value}})) {
        TellMissing(TextId::SystemIniMissing, true);
        return;
    }

    CloseOnShow = !CheckedClientPresent(files);
    if (CloseOnShow) vcl::ShowMessage(Text(TextId::ClientMissing));
}
