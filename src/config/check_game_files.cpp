// The check of the game folder and the tool's language preference.
#include "Unit1.h"
#include "config/game_files.h"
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

vcl::Path TForm1::GameIniFile(const char* name, IniUse use) {
    using namespace vcl::fileio;
    const auto original = GameFile(name);
    const vcl::KnownFolders known = vcl::GetPlatform().GetKnownFolders();
    std::vector<std::string> redirected;
    for (const auto& folder : known.Redirected) redirected.push_back(PathToUtf8(folder));
    const auto store = gamefiles::VirtualStoreFolder(PathToUtf8(GameDir), redirected, PathToUtf8(known.LocalAppData));
    if (!store) return original;
    const auto copy = PathFromUtf8(*store) / PathFromUtf8(name);
    if (FileExists(copy)) return copy;
    if (use == IniUse::Write && AccessDenied(original)) {
        // The copy is written whole before it is used, so the game never
        // reads a part of it. Where it cannot be made, the write goes to the
        // original and reports that file.
        const auto bytes = ReadAll(original);
        if (bytes && CreateFolders(copy.parent_path()) && ReplaceAll(copy, *bytes) == WriteResult::Ok) return copy;
    }
    return original;
}

bool TForm1::GameFilesPresent(bool atCheck) {
    for (auto [file, message] : {std::pair{"setting.ini", 0}, std::pair{"system.ini", 3}}) {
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

void TForm1::RecoverGameFiles() {
    for (const char* name : {"setting.ini", "system.ini"}) {
        const auto path = GameIniFile(name);
        vcl::Path copy;
        switch (vcl::fileio::Recover(path, &copy)) {
        case vcl::fileio::RecoverResult::Nothing:
            break;
        case vcl::fileio::RecoverResult::RestoredOld:
            vcl::ShowMessage("Das Speichern in " + vcl::PathText(path) +
                             " wurde unterbrochen; die Optionen wurden wiederhergestellt.\n\nSaving to " +
                             vcl::PathText(path) + " was interrupted; the options have been restored.");
            break;
        case vcl::fileio::RecoverResult::Failed:
            vcl::ShowMessage(vcl::PathText(path) +
                             " kann nicht wiederhergestellt werden; die bisherigen Optionen liegen in " +
                             vcl::PathText(copy) + ".\n\n" + vcl::PathText(path) +
                             " cannot be restored; the previous options are in " + vcl::PathText(copy) + ".");
            break;
        }
    }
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
    WriteIni(GameIniFile("system.ini", IniUse::Write), "EDITTOOL", "LANG", IniValue);

    CloseOnShow = !ClientPresent();
    if (CloseOnShow) vcl::ShowMessage(Text(1));
}
