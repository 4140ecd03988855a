// What a screen reader announces for each input control: the caption of the
// label on its left (the two resolution fields say which one they are), in
// the language shown, asked of the running tool through the system's
// accessibility interface from this process, as a screen reader asks.
#include "exe_fixture.h"

#include <oleacc.h>

namespace wt {
namespace {

using namespace expect;

// The label that names each input control, read off the layout.
struct Named {
    const char* control;
    const char* label;
    std::array<const wchar_t*, 3> part{}; // added to the label's caption; design, German, English
};

// As first written down, and each labelled option of the table beyond them.
const std::vector<Named>& NamedControls() {
    static const std::vector<Named> rows = [] {
        std::vector<Named> rows = {
            {"ComboBox1", "Label3"},
            {"ComboBox2", "Label2"},
            {"ComboBox3", "Label11"},
            {"ComboBox4", "Label5"},
            {"ComboBox5", "Label12"},
            {"ComboBox6", "Label6"},
            {"ComboBox7", "Label1"},
            {"ComboBox8", "Label9"},
            {"ComboBox9", "Label10"},
            {"ComboBox10", "Label13"},
            {"ComboBox11", "Label8"},
            {"ComboBox12", "Label15"},
            {"ComboBox13", "Label16"},
            {"ComboBox14", "Label17"},
            {"ComboBox15", "Label19"},
            {"ComboBox16", "Label18"},
            {"ComboBox17", "Label21"},
            {"ComboBox18", "Label22"},
            {"ComboBox19", "Label23"},
            {"ComboBox20", "Label24"},
            {"MaskEdit1", "Label14", {L" Breite", L" Breite", L" width"}},
            {"MaskEdit2", "Label14", {L" Höhe", L" Höhe", L" height"}},
        };
        for (const ::rows::Row* row : rows_beyond::Rows()) {
            if (!row->Label) continue;
            Named named{row->Name, row->LabelName};
            if (row->NamePart != ::rows::NoText)
                named.part = {rows_beyond::Wide(std::string(" ") + TextIn(0, row->NamePart)),
                              rows_beyond::Wide(std::string(" ") + TextIn(0, row->NamePart)),
                              rows_beyond::Wide(std::string(" ") + TextIn(1, row->NamePart))};
            rows.push_back(named);
        }
        return rows;
    }();
    return rows;
}

std::wstring Expected(const Named& row, int lang) {
    for (const auto& c : Captions())
        if (std::string(c.control) == row.label)
            return c.text[lang] + std::wstring(row.part[lang] ? row.part[lang] : L"");
    return L"(no caption for " + Widen(row.label) + L")";
}

// The name of a window's client area, as AccessibleObjectFromWindow gives it.
std::wstring AccessibleName(HWND hwnd) {
    IAccessible* acc = nullptr;
    HRESULT hr = AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                            reinterpret_cast<void**>(&acc));
    if (FAILED(hr) || !acc) return L"(no object: " + std::to_wstring(hr) + L")";
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    hr = acc->get_accName(self, &name);
    std::wstring out = name ? std::wstring(name, SysStringLen(name)) : L"(no name)";
    SysFreeString(name);
    acc->Release();
    return out;
}

void ExpectNames(const Window& w, int lang) {
    SCOPED_TRACE(LangName(lang));
    for (const auto& row : NamedControls()) {
        HWND control = w[row.control];
        EXPECT_EQ(Narrow(AccessibleName(control)), Narrow(Expected(row, lang))) << row.control;
        // A combo box's field, where the focus is when the player types, says the same.
        if (ClassOf(control) != L"ComboBox") continue;
        HWND field = FindWindowExW(control, nullptr, L"Edit", nullptr);
        ASSERT_TRUE(field) << "no field in " << row.control;
        EXPECT_EQ(Narrow(AccessibleName(field)), Narrow(Expected(row, lang))) << row.control << "'s field";
    }
}

class AccessibleNames : public ExeTest {
protected:
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override {
        ExeTest::TearDown();
        CoUninitialize();
    }
};

TEST_F(AccessibleNames, EveryInputControlIsNamedByItsLabelAndFollowsTheLanguageBothWays) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    ExpectNames(*w, German);

    Choose(TheProbe(), w->main, MenuPath({kData, kSprache, kEnglish}, German));
    ASSERT_TRUE(WaitUntil([&] { return TextOf((*w)["Label3"]) == L"Textures"; }));
    ExpectNames(*w, English);

    // And back: the names follow again, not only away from the design-time German.
    Choose(TheProbe(), w->main, MenuPath({kData, kSprache, kDeutsch}, English));
    ASSERT_TRUE(WaitUntil([&] { return TextOf((*w)["Label3"]) == L"Texturen"; }));
    ExpectNames(*w, German);
}

TEST_F(AccessibleNames, DesignTextsNameTheControlsWhenNoLanguageWasApplied) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=abc"));
    Window* w = StartPastTheBox();
    ASSERT_TRUE(w);
    ExpectNames(*w, Design);
}

} // namespace
} // namespace wt
