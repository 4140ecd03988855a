// The tool's account against the player signed in, on the shipped exe. Wine
// runs a program elevated; the test also starts the tool with the limited
// token linked to its own, as Windows starts a program that is not run as
// administrator. Either way the tool runs as the signed-in player.
#include "exe_fixture.h"

namespace wt {
namespace {

class Account : public ExeTest {};

TEST_F(Account, TheSignedInPlayersOwnAccountReadsAsItselfElevatedOrNot) {
    for (const Elevation how : {Elevation::AsTheTest, Elevation::Limited}) {
        const bool limited = how == Elevation::Limited;
        SCOPED_TRACE(limited ? "limited" : "as the test");
        MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
        elevation = how;
        ASSERT_TRUE(StartWindow());
        if (limited) EXPECT_FALSE(tool->Elevated());
        // Another account would be told at start and would grey the scaling
        // item, whose state is read once the window is up.
        EXPECT_TRUE(WaitUntil([&] {
            const MenuEntry* item = FindMenu(TheProbe().Menu(win->main), {L"Data", L"Spiel ohne Windows-Skalierung"});
            return item && !item->grayed;
        })) << "the scaling item stays disabled";
        EXPECT_FALSE(tool->WaitMessageBox(Ms(0))) << "a notice at start";
        TearDown();
    }
}

} // namespace
} // namespace wt
