// A single key of the game's INI files: one file object per read or write.
#include "Unit1.h"
#include "files/inifile.h"

std::string TForm1::ReadIni(const vcl::Path& FileName, const std::string& Section, const std::string& Key) {
    return vcl::TIniFile(FileName).ReadString(Section, Key, "Default");
}

void TForm1::WriteIni(const vcl::Path& FileName, const std::string& Section, const std::string& Key,
                      const std::string& Value) {
    vcl::TIniFile(FileName).WriteString(Section, Key, Value);
}
