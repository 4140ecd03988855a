// Every access to the game's INI files: one file object per read or write,
// or per load or save of a whole file.
#include "Unit1.h"
#include "vcl/inifile.h"

std::string TForm1::ReadIni(const vcl::Path& FileName, const std::string& Section,
                            const std::string& Key) {
    return vcl::TIniFile(FileName).ReadString(Section, Key, "Default");
}

void TForm1::WriteIni(const vcl::Path& FileName, const std::string& Section, const std::string& Key,
                      const std::string& Value) {
    vcl::TIniFile(FileName).WriteString(Section, Key, Value);
}

std::vector<std::string> TForm1::ReadIniValues(const vcl::Path& FileName,
                                               const std::vector<vcl::IniKey>& Keys) {
    return vcl::TIniFile(FileName).ReadStrings(Keys, "Default");
}

void TForm1::WriteIniValues(const vcl::Path& FileName, const std::vector<vcl::IniEntry>& Entries) {
    vcl::TIniFile(FileName).WriteStrings(Entries);
}
