// The options table against what names options outside it: the window's
// components, the files written by hand and the docs. Each finding names the
// option and the place that lacks it.
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "form_fixture.h"

namespace {

std::string Source(const std::string& file) {
    std::ifstream in(fs::path(SOURCE_DIR) / file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Named(const files::IniKey& key) { return "[" + key.section + "] " + key.key; }

class OptionTable : public ToolTest {};

// A control or label declared for the window that no row of the table (nor
// the window's description) builds stays null.
TEST_F(OptionTable, EveryComponentDeclaredForTheWindowIsBuilt) {
    MakeGame();
    Start();
    const std::string declarations = Source("src/Unit1.h");
    const std::regex member(R"(vcl::T\w+\* (\w+) = nullptr;)");
    int declared = 0;
    for (std::sregex_iterator m(declarations.begin(), declarations.end(), member), end; m != end; ++m, ++declared)
        EXPECT_TRUE(Form1->FindComponent((*m)[1])) << (*m)[1] << " is declared in Unit1.h but not built: no row of "
                                                   << "form/option_rows.h nor the window's description makes it";
    EXPECT_GT(declared, 0) << "no component found in Unit1.h";
}

// Game files that stay written out by hand hold every key a save writes, so
// that a save of them changes nothing.
TEST_F(OptionTable, SettingIniWrittenByHandHoldsEveryKeyASaveWrites) {
    for (const char* file : {"demo/setting.ini", "tests/wine/refused_setting.ini"}) {
        const std::string bytes = Source(file);
        ASSERT_FALSE(bytes.empty()) << file;
        for (const auto& key : options::KeysIn(rows::SettingIni))
            EXPECT_TRUE(files::ini::Read(bytes, key.section, key.key)) << file << " lacks " << Named(key);
    }
}

// The README's list of the keys the tool writes: setting.ini's by section,
// system.ini's each with its section.
TEST_F(OptionTable, TheReadmeNamesEveryKeyASaveWritesAndNoOther) {
    const std::string readme = Source("README.md");
    const std::string head = "- `setting.ini`: writes only these keys:";
    const std::size_t from = readme.find(head);
    ASSERT_NE(from, std::string::npos) << "README.md has no line \"" << head << "\"";
    const std::string list = readme.substr(from + head.size(), readme.find("\n- ", from) - from - head.size());
    std::set<std::string> listed;
    std::string section;
    const std::regex quoted("`([^`]+)`");
    for (std::sregex_iterator m(list.begin(), list.end(), quoted), end; m != end; ++m) {
        const std::string word = (*m)[1];
        if (word.front() == '[') section = word.substr(1, word.size() - 2);
        else listed.insert(Named({section, word}));
    }
    for (const auto& key : options::KeysIn(rows::SettingIni))
        EXPECT_EQ(listed.erase(Named(key)), 1u) << "README.md's list of the keys written lacks " << Named(key);
    for (const auto& extra : listed) ADD_FAILURE() << "README.md lists " << extra << ", which no option writes";
    for (const auto& key : options::KeysIn(rows::SystemIni))
        EXPECT_NE(readme.find("`" + key.key + "` in `[" + key.section + "]`"), std::string::npos)
            << "README.md's line on system.ini lacks " << Named(key);
}

// The map's glossary: one line for each option's control, with its key.
TEST_F(OptionTable, TheMapsGlossaryNamesEveryOptionsControlWithItsKey) {
    const std::string map = Source("docs/ARCHITECTURE.md");
    const std::size_t from = map.find("## Glossary of the fixed names");
    ASSERT_NE(from, std::string::npos) << "docs/ARCHITECTURE.md has no glossary";
    std::vector<std::string> lines;
    std::istringstream in(map.substr(from, map.find("\n## ", from + 1) - from));
    for (std::string line; std::getline(in, line);)
        if (line.rfind("| `", 0) == 0) lines.push_back(line);
    // A key in a cell alone (`KEY`) or after its section (`[ETC] KEY`).
    const auto names = [](const std::string& line, const std::string& word, bool keyAfterSection) {
        for (std::size_t at = line.find(word + "`"); at != std::string::npos; at = line.find(word + "`", at + 1))
            if (at > 0 && (line[at - 1] == '`' || (keyAfterSection && line[at - 1] == ' '))) return true;
        return false;
    };
    for (const rows::Row& row : rows::Options)
        EXPECT_TRUE(std::any_of(
            lines.begin(), lines.end(),
            [&](const std::string& l) { return names(l, row.Name, false) && names(l, row.Shown.Name, true); }))
            << "docs/ARCHITECTURE.md's glossary has no line for " << row.Name << " with " << row.Shown.Name;
}

} // namespace
