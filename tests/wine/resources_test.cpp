// The version information that the program file carries, as Explorer's
// Properties and the shell read it.
#include "exe_fixture.h"

#include <vector>

namespace wt {
namespace {

// Reads the version block once into memory, then checks the fixed numeric part, the language table
// and the named strings in turn, each by a query into that same block.
TEST(Resources, VersionInformationNamesTheToolAndItsVersion) {
    const std::wstring exe = ToolExe().wstring();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version information in " << Narrow(exe);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, block.data()));

    // The queries hand back pointers into block, so nothing here is freed and block must outlive
    // them.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &len));
    // The numeric product version follows the file version, not the product text.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(2, 1));
    // The high word comes first: MAKELONG(2, 1) is 0x00010002, so with this zero the version reads
    // 1.2.0.0.
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(2, 1));
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    // Only bits set in the mask are valid; equality also rules out another valid flag, such as
    // debug.
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, DWORD(VS_FF_PRERELEASE));
    EXPECT_EQ(fixed->dwFileOS, DWORD(VOS__WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, DWORD(VFT_APP));

    WORD* translation = nullptr;
    ASSERT_TRUE(
        VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &len));
    // The length is in bytes here: 4 is one pair of language and code page.
    ASSERT_GE(len, 4u);
    EXPECT_EQ(translation[0], 0x0407);
    EXPECT_EQ(translation[1], 1252);

    const struct {
        const wchar_t* field;
        const wchar_t* value;
    } rows[] = {
        {L"FileDescription", L"Bearbeiten der VYR-Online Optionen"},
        {L"FileVersion", L"1.2.0.0"},
        {L"InternalName", L"Edittool"},
        {L"OriginalFilename", L"VYR-Edit-Tool"},
        {L"ProductName", L"VYR-Edit-Tool"},
        {L"ProductVersion", L"0.5.0.0"},
        {L"Comments", L"Freeware"},
    };
    for (const auto& row : rows) {
        // The folder name is the pair checked above in hex: 0407, then 1252 as 04E4.
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040704E4\\") + row.field;
        wchar_t* text = nullptr;
        // A missing field is reported without ending the test, so the remaining rows are still
        // checked.
        if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&text), &len) || !text) {
            ADD_FAILURE() << Narrow(row.field) << " is missing";
            continue;
        }
        EXPECT_EQ(Narrow(text), Narrow(row.value)) << Narrow(row.field);
    }
}

} // namespace
} // namespace wt
