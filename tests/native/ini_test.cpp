/*
 * Checks reading and editing of ini text at two levels. Tables of byte strings first go through
 * the functions in files::ini, which take a file's content and return a value or the edited
 * content, with nullopt for a missing value or a refused edit. A fixture then runs TIniFile on
 * real files in a scratch folder, where a refused edit must surface as a WriteFault and leave the
 * disk as it was. Names and values are passed as UTF-8, while the content keeps its own encoding,
 * so many rows compare raw bytes. Written values are also read back, which ties the two halves
 * together.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>
#include <string>

#include "../common/utf16.h"
#include "scratch_dir.h"
#include "config/save_words.h"
#include "files/inifile.h"
#include "vcl/sysutils.h"

namespace {

namespace fs = std::filesystem;
using std::nullopt;
using std::string;

struct ReadCase {
    const char* name;
    string file;
    string section, key;
    // An empty string is a different answer from nullopt: K= with nothing after it reads as "",
    // while a key that is absent, or a line K without =, reads as nullopt.
    std::optional<string> value; // nullopt: the caller gets its default
};

// Without a byte order mark the content is taken as Windows-1252 and the value comes back as
// UTF-8, so the bytes C3 B6 read as two characters. The limit of 2047 counts characters after the
// quotes are removed: a quoted value of 2047 a and one b loses just the b. Some literals are split
// before an e, since a \x escape would otherwise take that letter as another hex digit.
const ReadCase kReadCases[] = {
    {"plain", "[Visual]\r\nTEXTURELOD=2\r\n", "Visual", "TEXTURELOD", "2"},
    {"section in capitals", "[VISUAL]\r\nTEXTURELOD=2\r\n", "Visual", "TEXTURELOD", "2"},
    {"section in small letters", "[visual]\nTEXTURELOD=2\n", "Visual", "TEXTURELOD", "2"},
    {"key in other case", "[Visual]\nTextureLod=2\n", "Visual", "TEXTURELOD", "2"},
    {"non-ASCII names fold", "[\xC4rger]\n\xF6l=1\n", "ärger", "ÖL", "1"},
    {"blanks around value", "[V]\nK= 2 \n", "V", "K", "2"},
    {"tabs and blanks around name and value", "[V]\n\t K \t=\t 2\t\r\n", "V", "K", "2"},
    {"blanks inside the brackets", "[ V ]\nK=2\n", "V", "K", "2"},
    {"blanks around the lookup names", "[V]\nK=2\n", " V ", "\tK ", "2"},
    {"double quotes removed", "[V]\nK=\"a  b\"\n", "V", "K", "a  b"},
    {"single quotes removed", "[V]\nK='a'\n", "V", "K", "a"},
    {"blanks inside quotes kept", "[V]\nK=  \" a \"  \n", "V", "K", " a "},
    {"only one pair removed", "[V]\nK=\"\"a\"\"\n", "V", "K", "\"a\""},
    {"quotes that do not match", "[V]\nK=\"a'\n", "V", "K", "\"a'"},
    {"lone quote", "[V]\nK=\"\n", "V", "K", "\""},
    {"empty quotes", "[V]\nK=\"\"\n", "V", "K", ""},
    {"nothing after =", "[Visual]\r\nTEXTURELOD=\r\n", "Visual", "TEXTURELOD", ""},
    {"blanks after =", "[V]\nK=   \n", "V", "K", ""},
    {"value holding =", "[V]\nK=a=b\n", "V", "K", "a=b"},
    {"stored Default", "[V]\nK=Default\n", "V", "K", "Default"},
    {"missing key", "[V]\nK=1\n", "V", "L", nullopt},
    {"missing section", "[V]\nK=1\n", "W", "K", nullopt},
    {"key of the next section", "[V]\n[W]\nK=1\n", "V", "K", nullopt},
    {"key before any section", "K=1\n[V]\n", "V", "K", nullopt},
    {"empty file", "", "V", "K", nullopt},
    {"empty lookup names", "[V]\nK=1\n", "", "K", nullopt},
    {"empty key name", "[V]\n=1\n", "V", "", nullopt},
    {"first of duplicate keys", "[V]\nK=1\nk=2\n", "V", "K", "1"},
    {"first of duplicate sections", "[V]\nK=1\n[v]\nK=2\n", "V", "K", "1"},
    {"later duplicate section not searched", "[V]\nA=1\n[V]\nK=2\n", "V", "K", nullopt},
    {"comment is no key", "[V]\n;K=1\n", "V", "K", nullopt},
    {"line without = reads as missing", "[V]\nK\n", "V", "K", nullopt},
    {"line without = comes first", "[V]\nK\nK=1\n", "V", "K", nullopt},
    {"text after the closing bracket", "[V] ; note\nK=1\n", "V", "K", "1"},
    {"bracket inside a section name", "[a]b]\nK=1\n", "a]b", "K", "1"},
    {"unclosed bracket is no section", "[V]\n[W\nK=1\n", "V", "K", "1"},
    {"CR alone ends a line", "[V]\rK=1\rJ=2\n", "V", "K", "1"},
    {"CR CR LF: one break, then an empty line", "[V]\r\nK=1\r\r\nJ=2", "V", "J", "2"},
    {"1252 value",
     "[V]\nK=Gr\xF6\xDF"
     "e \x80\n",
     "V", "K", "Größe €"},
    {"UTF-8 without BOM is read as 1252", "[V]\nK=\xC3\xB6\n", "V", "K", "Ã¶"},
    {"UTF-8 BOM",
     "\xEF\xBB\xBF[V]\r\nK=Gr\xC3\xB6\xC3\x9F"
     "e\r\n",
     "V", "K", "Größe"},
    {"UTF-8 BOM, first line is a section", "\xEF\xBB\xBF[V]\nK=1", "V", "K", "1"},
    {"UTF-8 BOM, bad bytes replaced", "\xEF\xBB\xBF[V]\nK=a\xC3z\n", "V", "K", "a\xEF\xBF\xBDz"},
    {"UTF-16LE BOM", Utf16(u"[V]\r\nK = Jörg €\r\n"), "v", "k", "Jörg €"},
    {"UTF-16BE BOM", Utf16(u"[V]\nK=\"x\"\n", false), "V", "K", "x"},
    {"UTF-16 pair", Utf16(u"[V]\nK=\U0001F600\n"), "V", "K", "\U0001F600"},
    {"UTF-16 odd byte at the end ignored", Utf16(u"[V]\nK=1") + "\x00", "V", "K", "1"},
    {"value cut to 2047", "[V]\nK=" + string(3000, 'a') + "\n", "V", "K", string(2047, 'a')},
    {"quoted value cut to 2047", "[V]\nK=\"" + string(2047, 'a') + "b\"\n", "V", "K", string(2047, 'a')},
    {"cut counts characters", "[V]\nK=" + string(2046, 'a') + "\xE4\xE4\n", "V", "K", string(2046, 'a') + "ä"},
};

TEST(IniRead, FindsValuesAsTheProfileFunctionsDo) {
    for (const auto& c : kReadCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files::ini::Read(c.file, c.section, c.key), c.value);
    }
}

// Every lookup of the table at once, in one pass over each case's file: each
// reads what it reads alone, however the other lookups share or end sections.
TEST(IniRead, ManyLookupsInOnePassReadWhatEachReadsAlone) {
    // Holds the lookups in the order of the table, so keys[i] belongs to kReadCases[i]. Repeated
    // and empty names stay in, because ReadMany must answer those in their places as well.
    std::vector<files::IniKey> keys;
    for (const auto& c : kReadCases) keys.push_back({c.section, c.key});
    for (std::size_t own = 0; own < std::size(kReadCases); ++own) {
        const ReadCase& c = kReadCases[own];
        SCOPED_TRACE(c.name);
        const auto many = files::ini::ReadMany(c.file, keys);
        // Fatal on purpose: the checks below index many by the positions in keys and would run
        // past its end if it were shorter.
        ASSERT_EQ(many.size(), keys.size());
        // The table's fixed answer is checked first. The loop below can only show that ReadMany
        // and Read agree, which they would also do if both were wrong.
        EXPECT_EQ(many[own], c.value);
        // Covers the lookups written for other files too, so sections and keys that this file
        // lacks are asked for in the same pass.
        for (std::size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(many[i], files::ini::Read(c.file, keys[i].section, keys[i].key))
                << "[" << keys[i].section << "] " << keys[i].key;
    }
}

struct WriteCase {
    const char* name;
    string before;
    string section, key, value;
    // The complete expected content, byte for byte, so a change to an encoding mark, a line ending
    // or a neighbouring line fails the row.
    string after;
};

// A replaced line keeps its own ending, while a new line takes the one the file uses most: three
// LF against one CRLF give LF, and an empty file gets CRLF. A new key goes right after the last
// key of the first matching section, ahead of blank lines and comments that may belong to the next
// section. The text follows the file's encoding, so € becomes the byte 80 in a 1252 file and stays
// UTF-8 behind a UTF-8 mark.
const WriteCase kWriteCases[] = {
    {"replace, CRLF", "[A]\r\nk=1\r\nx=2\r\n", "A", "k", "9", "[A]\r\nk=9\r\nx=2\r\n"},
    {"replace writes the key as passed, no blanks at =", "[A]\r\n  Key = old value  \r\n", "a", "KEY", "new",
     "[A]\r\nKEY=new\r\n"},
    {"value exactly as passed", "[A]\nk=1\n", "A", "k", " 800 ", "[A]\nk= 800 \n"},
    {"replace keeps that line's ending", "[A]\nk=1\r\nx=2\n", "A", "k", "9", "[A]\nk=9\r\nx=2\n"},
    {"replace the last line without line break", "[A]\nk=1", "A", "k", "9", "[A]\nk=9"},
    {"replace a line without =", "[A]\nk\n", "A", "k", "9", "[A]\nk=9\n"},
    {"replace the first of duplicates", "[A]\nk=1\nk=2\n[a]\nk=3\n", "A", "K", "9", "[A]\nK=9\nk=2\n[a]\nk=3\n"},
    {"add after the last key, before blank lines and comments", "[A]\nk=1\n\n; b\n[B]\nz=1\n", "A", "n", "5",
     "[A]\nk=1\nn=5\n\n; b\n[B]\nz=1\n"},
    {"add to a section without keys", "[A]\r\n[B]\r\n", "A", "n", "5", "[A]\r\nn=5\r\n[B]\r\n"},
    {"add before a commented key", "[A]\n;n=1\n", "A", "n", "5", "[A]\nn=5\n;n=1\n"},
    {"add to the first of duplicate sections", "[A]\nx=1\n[A]\nk=3\n", "A", "k", "9", "[A]\nx=1\nk=9\n[A]\nk=3\n"},
    {"add after a last line without line break", "[A]\r\nk=1", "A", "n", "5", "[A]\r\nk=1\r\nn=5\r\n"},
    {"add after a last line ending in CR", "[A]\r\nk=1\r", "A", "n", "5", "[A]\r\nk=1\rn=5\r\n"},
    {"replace keeps a CR line break", "[A]\rk=1\rx=2", "A", "k", "9", "[A]\rk=9\rx=2"},
    {"add section", "[A]\r\nk=1\r\n", "B", "n", "5", "[A]\r\nk=1\r\n[B]\r\nn=5\r\n"},
    {"add section, LF file without final break", "[A]\nk=1", "B", "n", "5", "[A]\nk=1\n[B]\nn=5\n"},
    {"add section, mostly LF", "[A]\nk=1\r\nx=1\ny=1\n", "B", "n", "5", "[A]\nk=1\r\nx=1\ny=1\n[B]\nn=5\n"},
    {"add section, blanks trimmed from names", "[A]\n", " B ", " n ", "5", "[A]\n[B]\nn=5\n"},
    {"empty file", "", "EDITTOOL", "LANG", "0", "[EDITTOOL]\r\nLANG=0\r\n"},
    {"file of blank lines", "\n\n", "B", "n", "5", "\n\n[B]\nn=5\n"},
    {"1252 file", "[A]\nk=1\n", "A", "k", "Größe €",
     "[A]\nk=Gr\xF6\xDF"
     "e \x80\n"},
    {"1252 bytes elsewhere untouched", "[\xC4]\n\xF6=\x81\x8D\n[B]\n", "B", "n", "x",
     "[\xC4]\n\xF6=\x81\x8D\n[B]\nn=x\n"},
    {"UTF-8 BOM", "\xEF\xBB\xBF[A]\r\nk=1\r\n", "A", "k", "Größe €", "\xEF\xBB\xBF[A]\r\nk=Größe €\r\n"},
    {"UTF-8 BOM only", "\xEF\xBB\xBF", "B", "n", "5", "\xEF\xBB\xBF[B]\r\nn=5\r\n"},
    {"UTF-16LE replace", Utf16(u"[A]\r\nk=1\r\n; ö\r\n"), "A", "k", "Jörg \U0001F600",
     Utf16(u"[A]\r\nk=Jörg \U0001F600\r\n; ö\r\n")},
    {"UTF-16LE add key", Utf16(u"[A]\nk=1\n"), "A", "n", "ä", Utf16(u"[A]\nk=1\nn=ä\n")},
    {"UTF-16BE add section", Utf16(u"[A]\r\nk=1", false), "B", "n", "5", Utf16(u"[A]\r\nk=1\r\n[B]\r\nn=5\r\n", false)},
    {"UTF-16 BOM only", Utf16(u""), "B", "n", "5", Utf16(u"[B]\r\nn=5\r\n")},
};

TEST(IniWrite, ChangesOnlyTheKeysLineOrAddsLines) {
    for (const auto& c : kWriteCases) {
        SCOPED_TRACE(c.name);
        const auto after = files::ini::Write(c.before, c.section, c.key, c.value);
        // Stops here on a refusal, because the next lines dereference the result.
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(*after, c.after);
        // The value written reads back, without the blanks at its ends.
        const auto b = c.value.find_first_not_of(' '), e = c.value.find_last_not_of(' ');
        // For " 800 " b is 1 and e is 3, so the expected value is the three characters 800. A
        // value of blanks alone would leave b at npos, where substr would throw, hence the
        // separate empty string.
        EXPECT_EQ(files::ini::Read(*after, c.section, c.key),
                  b == string::npos ? string() : c.value.substr(b, e - b + 1));
    }
}

TEST(IniWrite, ValueReadsBackAsTheReadRulesShapeIt) {
    // Each pair is the value written and the value expected back. Write stores quotes as passed
    // and the read takes one pair off, so "quoted" returns without its quotes, while ' a ' keeps
    // its inner blanks.
    const std::pair<string, string> cases[] = {
        {"0", "0"}, {"  800  ", "800"}, {"\"quoted\"", "quoted"}, {"' a '", " a "},
        {"", ""},   {"a=b;c", "a=b;c"}, {"[x]", "[x]"},           {string(2100, 'z'), string(2047, 'z')},
    };
    // The three contents lead Write down different paths: a new section with its key, a replaced
    // line, and a key added to an existing section in UTF-16.
    for (const string& file : {string(""), string("[S]\r\nK=old\r\n"), Utf16(u"[S]\nX=1\n")}) {
        for (const auto& [value, read] : cases) {
            SCOPED_TRACE("file " + ::testing::PrintToString(file) + ", value '" + value + "'");
            const auto after = files::ini::Write(file, "S", "K", value);
            ASSERT_TRUE(after.has_value());
            // Looks the names up in small letters although they were written in capitals, so the
            // read must also fold case.
            EXPECT_EQ(files::ini::Read(*after, "s", "k"), read);
            // The first write may have added the line; the second has to find that line and
            // produce identical bytes. A key written in a form the search misses would show up
            // here as a duplicate.
            EXPECT_EQ(files::ini::Write(*after, "S", "K", value), after) << "a second write adds no line";
        }
    }
}

struct RefusedCase {
    const char* name;
    string file, section, key, value;
};

// Each of these would damage the file or read back as something else. The key k=x with value 1
// would come back as key k with value x=1, and a line break in a value would start a line of its
// own. The NUL row gives its length, since a string built from the bare literal would end before
// the NUL.
const RefusedCase kRefusedCases[] = {
    {"LF in the value", "[A]\nk=1\n", "A", "k", "1\nB=2"},
    {"CR in the value", "[A]\nk=1\n", "A", "k", "1\r"},
    {"NUL in the value", "[A]\nk=1\n", "A", "k", string("1\0", 2)},
    {"LF in the key", "", "A", "k\nx", "1"},
    {"LF in the section", "", "A\n[B", "k", "1"},
    {"= in the key", "", "A", "k=x", "1"},
    {"empty key", "", "A", "  ", "1"},
    {"empty section", "", "", "k", "1"},
    {"key that would be a comment", "", "A", ";k", "1"},
    {"key that would open a section", "", "A", "[k]", "1"},
    {"invalid UTF-8 in the value", "", "A", "k", "\xC3("},
    {"value outside 1252 in a 1252 file", "[A]\nk=1\n", "A", "k", "Ā"},
    {"key outside 1252 in a new file", "", "A", "ключ", "1"},
    {"UTF-16 with half a unit", Utf16(u"[A]\nk=1\n") + "x", "A", "k", "2"},
};

TEST(IniWrite, RefusesWhatTheFileCannotHoldFaithfully) {
    for (const auto& c : kRefusedCases) {
        SCOPED_TRACE(c.name);
        // nullopt leaves the caller with no content to save, so a refusal cannot turn into a
        // partly edited file.
        EXPECT_EQ(files::ini::Write(c.file, c.section, c.key, c.value), nullopt);
    }
}

// TIniFile on real files.
class IniFileTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so no test sees the files of another.
    scratch::Dir dir;

    static string Message(const fs::path& p) {
        // In C++20 u8string yields char8_t units, which string does not accept directly, so they
        // are copied one by one.
        const auto u8 = p.u8string();
        return "In " + string(u8.begin(), u8.end()) + " kann nicht geschrieben werden";
    }

    // Expects the write error naming path, and the file's bytes unchanged.
    static void ExpectRefused(const fs::path& path, const string& section, const string& key, const string& value) {
        const bool existed = fs::exists(path);
        // The path may be missing or name a folder, and then there are no bytes to compare.
        const string before = fs::is_regular_file(path) ? scratch::Bytes(path) : "";
        try {
            files::TIniFile(path).WriteStrings({{section, key, value}});
            // Does not end the function, so the checks of the disk below still run and show what
            // the unexpected write left behind.
            ADD_FAILURE() << "no error raised";
        } catch (const files::WriteFault& e) {
            EXPECT_EQ(e.report().outcome, files::Outcome::NotWritten);
            // Passes the report through the wording a player gets, so the test covers the path in
            // the message as well as the kind of failure.
            EXPECT_EQ(save_words::Of(e.report(), save_words::Stage::Save), Message(path));
        }
        // A refused write must not leave a new file where there was none.
        EXPECT_EQ(fs::exists(path), existed);
        if (fs::is_regular_file(path)) EXPECT_EQ(scratch::Bytes(path), before);
    }
};

TEST_F(IniFileTest, ReadOfAMissingFileGivesTheDefaultAndCreatesNothing) {
    const fs::path path = dir / "setting.ini";
    EXPECT_EQ(files::TIniFile(path).ReadString("Visual", "TEXTURELOD", "Default"), "Default");
    EXPECT_FALSE(fs::exists(path));
    // With a folder under the file's name the read cannot open it as a file, and the default must
    // still come back.
    fs::create_directory(path);
    EXPECT_EQ(files::TIniFile(path).ReadString("Visual", "TEXTURELOD", "Default"), "Default");
}

TEST_F(IniFileTest, WritesKeepEveryOtherByteOfTheFile) {
    const struct {
        const char* fixture;
        std::vector<std::array<string, 3>> writes;
    } cases[] = {
        {"setting",
         {{"Visual", "TEXTURELOD", "3"}, {"visual", "SHADOW", "800 "}, {"CLIENTVERSION", "MODE_WINDOW", "1"}}},
        {"utf16le", {{"Visual", "TEXTURELOD", "1"}, {"Visual", "NAME", "Jörg €"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const fs::path fixtures = FIXTURES_DIR;
        const fs::path path = dir / "game.ini";
        // Both cases use the name game.ini, so the second copy has to replace what the first case
        // left.
        fs::copy_file(fixtures / (string(c.fixture) + ".ini"), path, fs::copy_options::overwrite_existing);
        files::TIniFile ini(path);
        for (const auto& [section, key, value] : c.writes) {
            ini.WriteStrings({{section, key, value}});
            // Reads through a new object, so the value cannot come from anything ini holds. For
            // "800 " the last character that is not a blank is at 2, which gives "800".
            EXPECT_EQ(files::TIniFile(path).ReadString(section, key, "Default"),
                      value.substr(0, value.find_last_not_of(' ') + 1));
        }
        EXPECT_EQ(scratch::Bytes(path), scratch::Bytes(fixtures / (string(c.fixture) + ".after.ini")));
        // Just the one name may remain, so a temporary file left by a write fails the test.
        EXPECT_EQ(scratch::Names(dir.path()), std::vector<string>{"game.ini"});
    }
}

// A save's writes to one file as one edit: the same bytes as the writes one by
// one, and the same values as the reads one by one, from one reading.
TEST_F(IniFileTest, ManyWritesAsOneEditLeaveWhatTheWritesOneByOneLeave) {
    const struct {
        const char* fixture;
        std::vector<files::IniEntry> writes;
    } cases[] = {
        {"setting",
         {{"Visual", "TEXTURELOD", "3"}, {"visual", "SHADOW", "800 "}, {"CLIENTVERSION", "MODE_WINDOW", "1"}}},
        {"utf16le", {{"Visual", "TEXTURELOD", "1"}, {"Visual", "NAME", "Jörg €"}}},
    };
    const fs::path fixtures = FIXTURES_DIR;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const fs::path path = dir / "game.ini";
        fs::copy_file(fixtures / (string(c.fixture) + ".ini"), path, fs::copy_options::overwrite_existing);
        files::TIniFile(path).WriteStrings(c.writes);
        // Compares with the same .after.ini that the test of single writes uses; this is what
        // makes the two ways equal.
        EXPECT_EQ(scratch::Bytes(path), scratch::Bytes(fixtures / (string(c.fixture) + ".after.ini")));
        EXPECT_EQ(scratch::Names(dir.path()), std::vector<string>{"game.ini"});

        std::vector<files::IniKey> keys;
        for (const auto& w : c.writes) keys.push_back({w.section, w.key});
        // One key missing from a section that exists, and below it a known key in a section that
        // does not. Both must come back without a value and fall to the default.
        keys.push_back({"Visual", "MISSING"});
        keys.push_back({"Missing", "TEXTURELOD"});
        const auto values = files::TIniFile(path).ReadValues(keys);
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(values[i].value_or("Default"),
                      files::TIniFile(path).ReadString(keys[i].section, keys[i].key, "Default"))
                << i;
    }
}

TEST_F(IniFileTest, WriteCreatesAMissingFile) {
    const fs::path path = dir / "system.ini";
    files::TIniFile(path).WriteStrings({{"EDITTOOL", "LANG", "0"}});
    EXPECT_EQ(scratch::Bytes(path), "[EDITTOOL]\r\nLANG=0\r\n");
}

TEST_F(IniFileTest, RefusedWritesRaiseTheErrorAndLoseNothing) {
    // The blank and the ä carry into the expected message, so the path must be turned into UTF-8
    // correctly there.
    const fs::path folder = dir / "Spiel ä";
    fs::create_directory(folder);
    const fs::path file = folder / "setting.ini";
    scratch::Put(file, "[Visual]\r\nTEXTURELOD=2\r\n");

    fs::create_directory(folder / "system.ini");
    ExpectRefused(folder / "system.ini", "EDITTOOL", "LANG", "0");           // a folder in its place
    ExpectRefused(dir / "missing" / "setting.ini", "Visual", "SHADOW", "1"); // no such folder
    ExpectRefused(file, "Visual", "TEXTURELOD", "1\r\n[Evil]");              // a value that breaks lines
    ExpectRefused(file, "Visual", "TEXTURELOD", "Ā");                        // not in the file's code page
    EXPECT_TRUE(fs::is_directory(folder / "system.ini"));
    // Neither the refused writes nor the one into a missing folder may leave further entries here.
    EXPECT_EQ(scratch::Names(folder), (std::vector<string>{"setting.ini", "system.ini"}));
}

TEST_F(IniFileTest, RefusedWritesWithoutPermission) {
    // Root can read and write whatever the permission bits say, so the refusals expected below
    // would not happen.
    if (scratch::Root()) GTEST_SKIP() << "permissions do not bind root";
    const fs::path file = dir / "setting.ini";
    scratch::Put(file, "[Visual]\r\nTEXTURELOD=2\r\n");

    fs::permissions(file, fs::perms::owner_read);
    ExpectRefused(file, "Visual", "TEXTURELOD", "1"); // read-only file
    // A write that changes no value writes nothing, so nothing refuses it.
    files::TIniFile(file).WriteStrings({{"Visual", "TEXTURELOD", " 2"}});
    // The value " 2" reads as 2, which the file already holds, so the blank must not reach the
    // file either.
    EXPECT_EQ(scratch::Bytes(file), "[Visual]\r\nTEXTURELOD=2\r\n");

    // The old content cannot be read now. Treating that like a missing file would lose the other
    // settings.
    fs::permissions(file, fs::perms::owner_write);
    ExpectRefused(file, "Visual", "TEXTURELOD", "1"); // unreadable: never replaced by a new file
    // Makes the file itself fully usable again, so that the next refusal can come from the folder
    // alone.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);

    // The folder can still be listed and entered, but no entry in it can be created, renamed or
    // removed.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    ExpectRefused(file, "Visual", "TEXTURELOD", "1"); // folder not writable
    ExpectRefused(dir / "new.ini", "Visual", "TEXTURELOD", "1");
}

} // namespace
