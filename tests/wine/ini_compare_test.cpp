// Our INI layer against the system's profile functions, on files with the
// awkward corners of the format: both must read the same values, and after our
// writes the system must read what we wrote and everything else as before.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "../common/utf16.h"
#include "config/save_words.h"
#include "files/inifile.h"
#include "vcl/sysutils.h"

namespace {

namespace fs = std::filesystem;
using std::string;

// Converts in two calls: the first only measures, the second fills a string of that size. The
// length is passed explicitly, so no terminator is counted in the result. An empty string returns
// early because the API rejects a length of zero.
string Utf8(const std::wstring& w) {
    if (w.empty()) return {};
    const int size = static_cast<int>(w.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), size, nullptr, 0, nullptr, nullptr);
    string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), size, s.data(), n, nullptr, nullptr);
    return s;
}

// The way back from Utf8, with the same measuring call and the same early return for an empty
// string.
std::wstring Wide(const string& s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

// What the system's profile functions read, with the default the tool uses.
string SystemRead(const fs::path& file, const string& section, const string& key) {
    // Drop the system's cached copy so that it reads the file as it is now.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str());
    // The buffer has room for 2047 characters and the terminator, so the corpus value of 3000 v's
    // comes back cut to 2047. Comparing ReadString with this result holds our reader to the same
    // cut.
    std::wstring buffer(2048, L'\0');
    const DWORD n = GetPrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), L"Default", buffer.data(), 2048,
                                             file.c_str());
    // The count returned leaves out the terminator, so this drops the unused zeros, which would
    // otherwise make equal values compare unequal.
    buffer.resize(n);
    return Utf8(buffer);
}

// Binary mode keeps CR LF as two bytes, so a test can compare line breaks exactly.
string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Lookup {
    string section, key;
};

// One file of the corpus, as raw bytes, with the names to look up in it. The order of lookups
// matters: StepsFor overwrites the first one and adds its new key to that one's section.
struct CorpusFile {
    const char* name;
    string bytes;
    std::vector<Lookup> lookups;
    bool ansiText = false; // holds 1252 characters, so needs the 1252 code page
};

// The table holds no expected values, since the system's own answer is the measure. Some literals
// are split after a hex escape, as in \x9F followed by e, because the e would otherwise be read as
// one more hex digit.
const std::vector<CorpusFile>& Corpus() {
    static const std::vector<CorpusFile> corpus = {
        {"letter case",
         "[Visual]\r\nTEXTURELOD=2\r\n[etc]\r\nGuide=1\r\n",
         {{"VISUAL", "texturelod"}, {"ETC", "GUIDE"}, {"visual", "missing"}, {"missing", "GUIDE"}}},
        {"blanks",
         "[Visual]\r\n  TEXTURELOD  =  2  \r\n\tGAMMA\t=\t4\t\r\nEMPTY=\r\nSPACES=   \r\n"
         "[ Spaced ]\r\nk=\v\x1A"
         "x\f\r\n",
         {{"Visual", "TEXTURELOD"},
          {"Visual", "GAMMA"},
          {"Visual", "EMPTY"},
          {"Visual", "SPACES"},
          {" Visual ", " GAMMA "},
          {"spaced", "K"}}},
        {"quotes",
         "[Q]\r\nA=\"a  b\"\r\nB='c'\r\nC=\"d'\r\nD=\"\r\nE=\"\"\r\nF=  \" e \"  \r\nG=\"\"x\"\"\r\n",
         {{"Q", "A"}, {"Q", "B"}, {"Q", "C"}, {"Q", "D"}, {"Q", "E"}, {"Q", "F"}, {"Q", "G"}}},
        {"duplicates",
         "[A]\r\nk=1\r\nK=2\r\n[B]\r\nz=1\r\n[a]\r\nk=3\r\nm=4\r\n",
         {{"A", "k"}, {"A", "m"}, {"B", "z"}}},
        {"comments", "; top\r\n[A]\r\n;k=1\r\nk=2\r\n# x=1\r\n; [B]\r\n", {{"A", "k"}, {"A", "# x"}, {"B", "k"}}},
        {"LF and no final line break", "[A]\nk=1\nj = 2 \n[B]\nz=3", {{"A", "k"}, {"A", "j"}, {"B", "z"}}},
        {"lines without =", "[A]\r\nk\r\nk=1\r\nj\r\n", {{"A", "k"}, {"A", "j"}}},
        {"keys before any section and values with =", "k=0\r\n[A]\r\nk=a=b\r\n", {{"A", "k"}}},
        {"text after the closing bracket", "[A] ; note\r\nk=1\r\n[a]b]\r\nk=2\r\n", {{"A", "k"}, {"a]b", "k"}}},
        {"CR alone", "[A]\rk=1\rj=2\r\n[B]\r\nk=3\r\r\nj=4\r", {{"A", "k"}, {"A", "j"}, {"B", "k"}, {"B", "j"}}},
        {"long value",
         "[A]\r\nk=" + string(3000, 'v') + "\r\nq=\"" + string(2100, 'w') + "\"\r\n",
         {{"A", "k"}, {"A", "q"}}},
        {"UTF-8 BOM",
         "\xEF\xBB\xBF[\xC3\x84rger]\r\nk=Gr\xC3\xB6\xC3\x9F"
         "e \xE2\x82\xAC\r\n",
         {{"Ärger", "K"}}},
        {"UTF-16LE BOM",
         Utf16(u"[Visual]\r\nName = \"Jörg\"\r\nEMPTY=\r\n"),
         {{"visual", "name"}, {"Visual", "EMPTY"}, {"Visual", "x"}}},
        {"UTF-16BE BOM", Utf16(u"[Visual]\nName=Jörg\n", false), {{"Visual", "Name"}}},
        {"Windows-1252",
         "[\xC4rger]\r\nk=Gr\xF6\xDF"
         "e \x80\r\n",
         {{"Ärger", "K"}},
         true},
    };
    return corpus;
}

struct WriteStep {
    string section, key, value;
};

// Writes on each file: an existing key, a new key in an existing section,
// a new section, and values whose blanks and quotes the reader removes.
std::vector<WriteStep> StepsFor(const CorpusFile& file) {
    std::vector<WriteStep> steps;
    // For "letter case" this writes [VISUAL] texturelod over the file's [Visual] TEXTURELOD, so
    // the write must find names in another case.
    if (!file.lookups.empty()) steps.push_back({file.lookups.front().section, file.lookups.front().key, "written"});
    // The blank after 800 is meant to be lost on reading. A file without lookups gets the key in
    // section A, which the empty file does not have yet.
    steps.push_back({file.lookups.empty() ? "A" : file.lookups.front().section, "NEWKEY", "800 "});
    steps.push_back({"NEWSECTION", "K", " \"quoted\" "});
    // The step before has already created NEWSECTION, so this one extends it. The key must read
    // back as empty and not as the default.
    steps.push_back({"NEWSECTION", "EMPTY", ""});
    return steps;
}

// The value a reader should return for a written one: outer blanks go first, then one pair of
// matching quotes. So blank, "quoted" in its quotes, blank becomes quoted, and "800 " becomes 800.
// Blanks inside the quotes stay.
string Shaped(string v) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!v.empty() && blank(v.back())) v.pop_back();
    while (!v.empty() && blank(v.front())) v.erase(v.begin());
    // The size check keeps a lone quote, which would otherwise count as both ends of a pair.
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
    return v;
}

// Compares without regard to case and independently of the locale. Blanks are not trimmed, so "
// Visual " and "Visual" count as different names here.
bool SameName(const string& a, const string& b) {
    return CompareStringOrdinal(Wide(a).c_str(), -1, Wide(b).c_str(), -1, TRUE) == CSTR_EQUAL;
}

// Gives each test an empty folder of its own under the temporary path. The process id in its name
// keeps two runs at the same time apart.
class IniCompare : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        wchar_t temp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, temp);
        dir = fs::path(temp) / (L"vyr-ini-" + std::to_wstring(GetCurrentProcessId()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // With an error code the removal does not throw, so a file still held open cannot make the
        // teardown fail.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Writes the bytes untranslated and replaces an earlier file of that name, so the corpus loops
    // reuse one path. The stream is a temporary, closed before the path is returned, so the file
    // is free for the next caller.
    fs::path Put(const string& name, const string& bytes) {
        const fs::path p = dir / (Wide(name) + L".ini");
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
        return p;
    }
};

TEST_F(IniCompare, ReadsAgreeWithTheSystem) {
    for (const auto& file : Corpus()) {
        SCOPED_TRACE(file.name);
        if (file.ansiText && GetACP() != 1252) continue; // the system would read those bytes in another code page
        const fs::path path = Put("read", file.bytes);
        for (const auto& [section, key] : file.lookups) {
            SCOPED_TRACE("[" + section + "] " + key);
            EXPECT_EQ(files::TIniFile(path).ReadString(section, key, "Default"), SystemRead(path, section, key));
        }
    }
}

TEST_F(IniCompare, TheSystemReadsOurWritesAndEverythingElseAsBefore) {
    std::vector<CorpusFile> files = Corpus();
    files.push_back({"empty file", "", {}});
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        if (file.ansiText && GetACP() != 1252) continue;
        const fs::path path = Put("write", file.bytes);
        std::vector<string> before;
        // The system's answers have to be taken before the first write; before[i] belongs to
        // lookups[i].
        for (const auto& [section, key] : file.lookups) before.push_back(SystemRead(path, section, key));

        const auto steps = StepsFor(file);
        // Each step is a separate save by a new object, so later steps work on the file that
        // earlier ones left.
        for (const auto& step : steps) files::TIniFile(path).WriteStrings({{step.section, step.key, step.value}});

        // Checked only after the last step, so a value that a later save damaged shows up as well.
        for (const auto& step : steps) {
            SCOPED_TRACE("written [" + step.section + "] " + step.key);
            EXPECT_EQ(SystemRead(path, step.section, step.key), Shaped(step.value));
            EXPECT_EQ(files::TIniFile(path).ReadString(step.section, step.key, "Default"), Shaped(step.value));
        }
        for (std::size_t i = 0; i < file.lookups.size(); ++i) {
            const auto& [section, key] = file.lookups[i];
            bool overwritten = false;
            // A lookup that names a written key, in whatever case, has rightly changed and is left
            // out. The others must read as before, including missing keys, which still give the
            // default.
            for (const auto& step : steps)
                overwritten = overwritten || (SameName(step.section, section) && SameName(step.key, key));
            if (overwritten) continue;
            SCOPED_TRACE("kept [" + section + "] " + key);
            EXPECT_EQ(SystemRead(path, section, key), before[i]);
        }
    }
}

// The four blocks share one file and build on each other: k goes from 1 to 2, stays 2 through the
// refused writes of 3 and 4, and ends as 5.
TEST_F(IniCompare, ReplacesAFileTheSystemHoldsOpenWithSharingAndRefusesOneWithout) {
    const fs::path path = Put("held", "[A]\r\nk=1\r\n");
    {
        const DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
        HANDLE shared =
            CreateFileW(path.c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(shared, INVALID_HANDLE_VALUE);
        files::TIniFile(path).WriteStrings({{"A", "k", "2"}});
        CloseHandle(shared);
        EXPECT_EQ(SystemRead(path, "A", "k"), "2");
    }
    {
        // A share mode of 0 makes other opens of the file fail while this handle lives, so it must
        // be closed before Bytes can read the content.
        HANDLE exclusive =
            CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
        EXPECT_THROW((files::TIniFile(path).WriteStrings({{"A", "k", "3"}})), files::WriteFault);
        CloseHandle(exclusive);
        EXPECT_EQ(Bytes(path), "[A]\r\nk=2\r\n");
    }
    {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
        // Caught by hand rather than with EXPECT_THROW because the report in the exception is
        // checked too.
        try {
            files::TIniFile(path).WriteStrings({{"A", "k", "4"}});
            ADD_FAILURE() << "no error raised";
        } catch (const files::WriteFault& e) {
            const auto u8 = path.u8string();
            EXPECT_EQ(save_words::Of(e.report(), save_words::Stage::Save),
                      "In " + string(u8.begin(), u8.end()) + " kann nicht geschrieben werden");
        }
        // Makes the file writable again for the next block.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(Bytes(path), "[A]\r\nk=2\r\n");
    }
    {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
        files::TIniFile(path).WriteStrings({{"A", "k", "5"}});
        EXPECT_EQ(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN, DWORD{FILE_ATTRIBUTE_HIDDEN})
            << "the replaced file keeps its attributes";
        EXPECT_EQ(Bytes(path), "[A]\r\nk=5\r\n");
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    // Looks at the folder after both successful and refused writes, so a leftover from either kind
    // would show.
    std::vector<string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<string>{"held.ini"}) << "no temporary copy is left behind";
}

} // namespace
