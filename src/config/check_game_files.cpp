// The check of the game folder and the tool's language preference.
#include "Unit1.h"
#include "vcl/fileio.h"

using vcl::fileio::FileExists;

namespace {
// The clients that the folder check and the save look for.
const char* const Clients[] = {"VyrOnline.exe", "VyrOnlineEng.exe", "VyrOnlineEng0.exe"};
} // namespace

vcl::Path TForm1::GameFile(const char* name) {
    // GameDir always ends with a separator, so the file is simply appended.
    if (!GameDir.empty() && !GameDir.native().ends_with(vcl::Path::preferred_separator))
        GameDir += vcl::Path::preferred_separator;
    return GameDir / vcl::fileio::PathFromUtf8(name);
}

bool TForm1::GameFilesPresent(bool atCheck) {
    for (auto [file, message] : {std::pair{"setting.ini", 0}, std::pair{"system.ini", 3}}) {
        if (!FileExists(GameFile(file))) {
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

void TForm1::CheckGameFiles() {
    if (!GameFilesPresent(true)) return;

    const auto system = GameFile("system.ini");
    IniValue = ReadIni(system, "EDITTOOL", "LANG");
    if (IniValue == "Default") IniValue = "0";
    int stored = vcl::StrToInt(IniValue);
    // Only 0 and 1 have a row of texts; any other number speaks German and
    // leaves the check marks and the stored text as they are.
    Lang = stored == 1 ? 1 : 0;
    if (stored == 0 || stored == 1) {
        Deutsch1->SetChecked(stored == 0);
        Englisch1->SetChecked(stored == 1);
    }
    WriteIni(system, "EDITTOOL", "LANG", IniValue);

    CloseOnShow = !ClientPresent();
    if (CloseOnShow) vcl::ShowMessage(Text(1));
}
