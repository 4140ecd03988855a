// The Windows program's own file names, on narrow text: each operation
// against what std::filesystem::path gives on Windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/path.h"

namespace {

using WinPath = base::BasicWinPath<char>;

TEST(WinPath, PartsOfAName) {
    const struct {
        const char* path;
        const char* parent;
        const char* filename;
    } rows[] = {
        {"C:\\game\\VYRedittool.exe", "C:\\game", "VYRedittool.exe"},
        {"C:\\VYRedittool.exe", "C:\\", "VYRedittool.exe"},
        {"C:/game/setting.ini", "C:/game", "setting.ini"},
        {"C:\\game\\\\setting.ini", "C:\\game", "setting.ini"},
        {"C:\\game\\", "C:\\game", ""},
        {"C:\\", "C:\\", ""},
        {"C:", "C:", ""},
        {"C:tool.exe", "C:", "tool.exe"},
        {"\\\\server\\share\\tool.exe", "\\\\server\\share", "tool.exe"},
        {"\\tool.exe", "\\", "tool.exe"},
        {"game\\tool.exe", "game", "tool.exe"},
        {"tool.exe", "", "tool.exe"},
        {"", "", ""},
    };
    for (const auto& row : rows) {
        const WinPath p(row.path);
        EXPECT_EQ(p.parent_path().native(), row.parent) << row.path;
        // The wanted answer comes from the parent column, so a bare tool.exe and the empty path
        // must report no parent.
        EXPECT_EQ(p.has_parent_path(), *row.parent != '\0') << row.path;
        EXPECT_EQ(p.filename().native(), row.filename) << row.path;
    }
}

// The right side decides how much of the left survives: D:setting.ini replaces C:\game whole,
// while \setting.ini keeps only the drive and gives C:\setting.ini. A bare C: gets no separator,
// as that would turn a drive-relative name into one at the root. An empty right side still adds
// the separator.
TEST(WinPath, AppendingANameAddsOneSeparatorOrTakesAnAbsoluteOne) {
    const struct {
        const char* left;
        const char* right;
        const char* joined;
    } rows[] = {
        {"C:\\game\\", "setting.ini", "C:\\game\\setting.ini"},
        {"C:\\game", "setting.ini", "C:\\game\\setting.ini"},
        {"C:\\game/", "setting.ini", "C:\\game/setting.ini"},
        {"", "setting.ini", "setting.ini"},
        {"C:", "setting.ini", "C:setting.ini"},
        {"\\\\server\\share", "setting.ini", "\\\\server\\share\\setting.ini"},
        {"C:\\game", "D:\\other\\setting.ini", "D:\\other\\setting.ini"},
        {"C:\\game", "D:setting.ini", "D:setting.ini"},
        {"C:\\game", "\\setting.ini", "C:\\setting.ini"},
        {"C:\\game", "", "C:\\game\\"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ((WinPath(row.left) / WinPath(row.right)).native(), row.joined) << row.left << " / " << row.right;
        // A fresh left side is needed because /= changes it in place.
        WinPath p(row.left);
        p /= WinPath(row.right);
        EXPECT_EQ(p.native(), row.joined) << row.left << " /= " << row.right;
    }
}

TEST(WinPath, GrowsByTextAndTakesAnotherPathTypesText) {
    WinPath p("C:\\game");
    // Unlike /=, += adds no separator, so it is appended by hand before the name.
    p += WinPath::preferred_separator;
    p += "setting.ini";
    EXPECT_EQ(p.native(), "C:\\game\\setting.ini");
    EXPECT_STREQ(p.c_str(), "C:\\game\\setting.ini");
    EXPECT_EQ(WinPath(std::filesystem::path("C:\\game")), WinPath("C:\\game"));
    EXPECT_TRUE(WinPath().empty());
}

} // namespace
