// The check whether the game runs, on the system's processes: the game is
// told by its program file, whatever name it was started by.
#include "exe_fixture.h"
#include "system/win32/windows_system_win.h"

namespace wt {
namespace {

// The game's program started by another name of the same file (as through a
// junction, a substituted drive or a short name) is the game; another game's
// program of the same name is not.
TEST(GameRunning, TheGameIsToldByItsFileNotByTheTextOfItsName) {
    GameFolder game(SampleSettingIni(), SampleSystemIni("LANG=0"));
    const fs::path client = game.File(L"VyrOnline.exe");
    sys::win32::WindowsSystem system;
    EXPECT_FALSE(system.ProgramRunning({client}));
    TempDir elsewhere;
    const fs::path other = elsewhere.Dir() / L"VyrOnline.exe";
    ASSERT_TRUE(CreateHardLinkW(other.c_str(), client.c_str(), nullptr)) << GetLastError();
    PROCESS_INFORMATION pi{};
    const DWORD started = StartProcess(other, L"\"" + other.wstring() + L"\" --run", elsewhere.Dir(), &pi);
    ASSERT_EQ(started, 0u);
    EXPECT_TRUE(WaitUntil([&] { return system.ProgramRunning({client}); })) << "the game is not seen";
    GameFolder another(SampleSettingIni(), SampleSystemIni("LANG=0"));
    EXPECT_FALSE(system.ProgramRunning({another.File(L"VyrOnline.exe")}));
    WriteBytes(elsewhere.Dir() / L"client-stop.txt", "");
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 5000), WAIT_OBJECT_0);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

} // namespace
} // namespace wt
