// Every caption is whole whatever fonts the system has. Run with the rest in
// a prefix with Wine's fonts, and by ./dev once more in a prefix without
// them, where VYR_WITHOUT_DESIGN_FONT=1 makes sure "MS Sans Serif" is missing.
#include "exe_fixture.h"

#include <cstdlib>

namespace wt {
namespace {

using namespace expect;

bool FaceInstalled(const wchar_t* face) {
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(
        dc, &lf,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
            *reinterpret_cast<bool*>(found) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

// The nearest control right of a label in its row.
const Control* NextInRow(const Control& label) {
    const Control* next = nullptr;
    for (const auto& c : Controls()) {
        bool sameRow = c.kind == Kind::Label ? c.y == label.y : c.y < label.y + 16 && label.y < c.y + c.h;
        if (&c != &label && sameRow && c.x > label.x && (!next || c.x < next->x)) next = &c;
    }
    return next;
}

// The width that text has in a field: the client area less the margins.
int FieldRoom(HWND field) {
    RECT client{};
    GetClientRect(field, &client);
    LRESULT margins = SendMessageW(field, EM_GETMARGINS, 0, 0);
    return client.right - LOWORD(margins) - HIWORD(margins);
}

void ExpectWholeCaptions(const Window& w, Probe& probe) {
    for (const auto& c : Controls()) {
        SCOPED_TRACE(c.name);
        HWND hwnd = w[c.name];
        std::wstring text = TextOf(hwnd);
        RECT r = RectIn(hwnd, w.panel);
        switch (c.kind) {
        case Kind::Label: {
            EXPECT_GE(r.right - r.left, probe.Font(hwnd, text).extent.cx) << "\"" << Narrow(text) << "\" is cut";
            if (const Control* next = NextInRow(c)) {
                EXPECT_LT(r.right, RectIn(w[next->name], w.panel).left)
                    << "\"" << Narrow(text) << "\" reaches " << next->name;
            }
            break;
        }
        case Kind::Check: {
            int ideal = probe.IdealWidth(hwnd);
            ASSERT_GT(ideal, 0) << "the check box cannot say its width";
            EXPECT_LE(ideal, r.right - r.left) << "\"" << Narrow(text) << "\" is cut";
            break;
        }
        case Kind::Combo: {
            HWND field = FindWindowExW(hwnd, nullptr, L"Edit", nullptr);
            ASSERT_TRUE(field) << "no field in the combo box";
            for (const auto& item : ComboItems(hwnd))
                EXPECT_LE(probe.Font(hwnd, item).extent.cx, FieldRoom(field)) << "\"" << Narrow(item) << "\" is cut";
            break;
        }
        case Kind::Mask:
            EXPECT_LE(probe.Font(hwnd, text).extent.cx, FieldRoom(hwnd)) << "\"" << Narrow(text) << "\" is cut";
            break;
        case Kind::Button:
            break; // its face is left to the system's choice
        }
    }
}

class CaptionsFit : public ExeTest {};

TEST_F(CaptionsFit, EveryLabelCheckBoxAndListItemShowsItsWholeTextInBothLanguages) {
    const char* without = std::getenv("VYR_WITHOUT_DESIGN_FONT");
    if (without && *without == '1') {
        ASSERT_FALSE(FaceInstalled(L"MS Sans Serif")) << "this prefix has the design font";
    }
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    Probe& probe = TheProbe();
    {
        SCOPED_TRACE("German");
        ExpectWholeCaptions(*w, probe);
    }
    Choose(probe, w->main, MenuPath({kData, kSprache, kEnglish}, German));
    ASSERT_TRUE(WaitUntil([&] { return TextOf((*w)["Label3"]) == L"Textures"; }));
    {
        SCOPED_TRACE("English");
        ExpectWholeCaptions(*w, probe);
    }
}

} // namespace
} // namespace wt
