// The files both benchmarks work on: a realistic setting.ini and one of about
// 1 MB with other sections in front of the game's own.
#pragma once
#include <string>

namespace bench {

struct Key {
    const char* section;
    const char* key;
};

inline const Key Keys[24] = {
    {"Visual", "TEXTURELOD"},      {"Visual", "TERRAINLOD"},
    {"Visual", "SHADOW"},          {"Visual", "GRASSRENDERING"},
    {"Visual", "WATEREFFECT"},     {"Visual", "GAMMA"},
    {"Visual", "CHARFOV"},         {"Visual", "DUNGEONS_SIGHT"},
    {"Visual", "TERRAIN_SIGHT"},   {"Visual", "EFFECT"},
    {"Visual", "RENEWALLUI"},      {"Visual", "POSTPROCESS"},
    {"Visual", "OBJECTLOADTYPE"},  {"ETC", "GUIDE"},
    {"ETC", "CHATTINGTYPE"},       {"ETC", "FILTERONOFF"},
    {"ETC", "SHOWMELMET"},         {"ETC", "HPNUMSHOW"},
    {"ETC", "SHOWHONORGRADE"},     {"ETC", "BATTLEINDICATOR"},
    {"Visual", "RESOLUTIONWIDTH"}, {"Visual", "RESOLUTIONHEIGHT"},
    {"Visual", "HIGH_EFFECT"},     {"Visual", "WINDOWMODE"},
};

inline std::string Realistic() {
    std::string visual = "[Visual]\r\n", etc = "\r\n[ETC]\r\n";
    for (const Key& k : Keys) (std::string(k.section) == "ETC" ? etc : visual) += std::string(k.key) + "=1\r\n";
    return visual + "SOUNDVOLUME=80\r\n" + etc;
}

inline std::string Large() {
    std::string s;
    for (int i = 0; s.size() < 1024 * 1024; ++i) {
        s += "[Section" + std::to_string(i) + "]\r\n";
        for (int k = 0; k < 8; ++k) s += "Key" + std::to_string(k) + "=Value number " + std::to_string(k) + "\r\n";
    }
    return s + Realistic();
}

} // namespace bench
