// Which VirtualStore folder stands for a game folder, from the path text alone.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/game_file.h"

namespace {

using gamefile::VirtualStoreFolder;
using std::nullopt;
using std::optional;
using std::string;

// The first entry is the opening text of the second, so a match has to end at a separator or at
// the end of the path. Otherwise C:\Program Files Extra would count as inside C:\Program Files,
// where a row below expects nullopt.
const std::vector<string> Redirected = {"C:\\Program Files", "C:\\Program Files (x86)", "C:\\Windows",
                                        "C:\\ProgramData"};
const string Local = "C:\\Users\\Spieler\\AppData\\Local";
// An expected result is this folder followed by the game folder without its drive:
// C:\Windows\Games\VYR becomes \Windows\Games\VYR under it.
const string Store = Local + "\\VirtualStore";

// Adds 27 characters twenty times, 540 in all, so the result passes 260 whatever the head. Input
// and expected path get the same tail, so a row differs only in how its head is mapped.
string LongFolder(const string& head) {
    string folder = head;
    for (int i = 0; i < 20; ++i) folder += "\\Ein sehr langer Ordnername";
    return folder;
}

struct Row {
    const char* what;
    string folder;
    optional<string> expected;
};

TEST(VirtualStoreFolder, MapsFoldersInsideTheRedirectedOnes) {
    const Row rows[] = {
        {"inside Program Files (x86)", "C:\\Program Files (x86)\\VYR-Online\\",
         Store + "\\Program Files (x86)\\VYR-Online"},
        {"inside Program Files", "C:\\Program Files\\VYR-Online", Store + "\\Program Files\\VYR-Online"},
        {"inside Windows", "C:\\Windows\\Games\\VYR", Store + "\\Windows\\Games\\VYR"},
        {"inside ProgramData", "C:\\ProgramData\\VYR-Online\\", Store + "\\ProgramData\\VYR-Online"},
        {"the redirected folder itself", "C:\\Program Files (x86)", Store + "\\Program Files (x86)"},
        {"outside every one", "C:\\Games\\VYR-Online\\", nullopt},
        {"the same names on another drive", "D:\\Program Files (x86)\\VYR-Online", nullopt},
        {"only the first letters of Program Files", "C:\\Program Files Extra\\VYR-Online", nullopt},
        {"Program Files with more letters", "C:\\Program Files (x86)2\\VYR-Online", nullopt},
        {"only the first letters of Windows", "C:\\Windows.old\\VYR", nullopt},
        {"the folder above", "C:\\", nullopt},
        {"UNC path", "\\\\server\\games\\VYR-Online\\", nullopt},
        {"UNC path to a share of drive C", "\\\\server\\C$\\Program Files\\VYR-Online", nullopt},
        {"long-path prefix", "\\\\?\\C:\\Program Files (x86)\\VYR-Online\\",
         Store + "\\Program Files (x86)\\VYR-Online"},
        {"long-path prefix on a UNC path", "\\\\?\\UNC\\server\\games\\VYR", nullopt},
        {"long path", LongFolder("C:\\Program Files (x86)\\VYR-Online"),
         LongFolder(Store + "\\Program Files (x86)\\VYR-Online")},
        {"long path outside", LongFolder("C:\\Games"), nullopt},
        {"other letter case", "c:\\PROGRAM FILES (X86)\\VYR-Online", Store + "\\PROGRAM FILES (X86)\\VYR-Online"},
        {"small letters", "C:\\programdata\\vyr", Store + "\\programdata\\vyr"},
        {"forward slashes and a doubled separator", "C:/Program Files (x86)//VYR-Online/",
         Store + "\\Program Files (x86)\\VYR-Online"},
        {"empty", "", nullopt},
        {"relative", "Program Files\\VYR", nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(VirtualStoreFolder(row.folder, Redirected, Local), row.expected) << "row: " << row.what;
    EXPECT_GT(LongFolder(Store).size(), 260u); // the long rows are longer than MAX_PATH
}

// The known folders as the system may give them.
struct FoldersRow {
    const char* what;
    // Entries may end in a separator or be empty. An empty one must match nothing; taken as the
    // start of a path it would match every folder.
    std::vector<string> redirected;
    // When this is empty the answer is nullopt even for a folder inside a redirected one, as there
    // is no root to build the result on.
    string local;
    string folder;
    optional<string> expected;
};

TEST(VirtualStoreFolder, TakesTheKnownFoldersAsTheSystemGivesThem) {
    // Letter case folds by character, so ü matches Ü and Cyrillic letters match their capitals.
    // The bytes E9 and C9 would be one letter in two cases in Latin-1, but here they are not valid
    // UTF-8 and must not match each other.
    const FoldersRow rows[] = {
        {"trailing separators",
         {"C:\\Program Files (x86)\\"},
         Local + "\\",
         "C:\\Program Files (x86)\\VYR",
         Store + "\\Program Files (x86)\\VYR"},
        {"small drive letter",
         {"c:\\program files (x86)"},
         Local,
         "C:\\Program Files (x86)\\VYR",
         Store + "\\Program Files (x86)\\VYR"},
        {"Latin-1 letters in another case",
         {"D:\\Programme für Spiele"},
         Local,
         "d:\\PROGRAMME FÜR SPIELE\\VYR",
         Store + "\\PROGRAMME FÜR SPIELE\\VYR"},
        {"Latin-1 letters that differ", {"D:\\Programme für Spiele"}, Local, "D:\\Programme fir Spiele\\VYR", nullopt},
        {"Cyrillic letters in another case", {"D:\\Игры"}, Local, "d:\\ИГРЫ\\VYR", Store + "\\ИГРЫ\\VYR"},
        {"a stray byte matches only itself", {"D:\\Spiele\xE9"}, Local, "D:\\Spiele\xC9\\VYR", nullopt},
        {"an empty entry", {"", "C:\\Windows"}, Local, "C:\\Games\\VYR", nullopt},
        {"no redirected folders", {}, Local, "C:\\Program Files (x86)\\VYR", nullopt},
        {"no local application data folder", Redirected, "", "C:\\Program Files (x86)\\VYR", nullopt},
        {"POSIX paths",
         {"/srv/Program Files"},
         "/home/p/local",
         "/srv/Program Files/VYR/",
         "/home/p/local/VirtualStore/srv/Program Files/VYR"},
    };
    for (const FoldersRow& row : rows)
        EXPECT_EQ(VirtualStoreFolder(row.folder, row.redirected, row.local), row.expected) << "row: " << row.what;
}

} // namespace
