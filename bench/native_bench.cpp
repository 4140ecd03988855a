// Native figures for the INI layer: the text layer alone and whole file
// accesses, on a realistic setting.ini and on a 1 MB one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "vcl/inifile.h"

namespace {

const char* const Keys[24] = {"TEXTURELOD", "TERRAINLOD", "SHADOW", "GRASSRENDERING", "WATEREFFECT", "GAMMA",
                              "CHARFOV", "DUNGEONS_SIGHT", "TERRAIN_SIGHT", "EFFECT", "RENEWALLUI", "POSTPROCESS",
                              "OBJECTLOADTYPE", "GUIDE", "CHATTINGTYPE", "FILTERONOFF", "SHOWMELMET", "HPNUMSHOW",
                              "SHOWHONORGRADE", "BATTLEINDICATOR", "RESOLUTIONWIDTH", "RESOLUTIONHEIGHT",
                              "HIGH_EFFECT", "WINDOWMODE"};
const char* Section(int i) { return i >= 13 && i < 20 ? "ETC" : "Visual"; }

std::string Realistic() {
    std::string s = "[Visual]\r\n";
    for (int i = 0; i < 24; ++i) {
        if (i == 13) s += "SOUNDVOLUME=80\r\n\r\n[ETC]\r\n";
        s += std::string(Keys[i]) + "=1\r\n";
    }
    return s;
}

std::string Large() {
    std::string s;
    for (int i = 0; s.size() < 1024 * 1024; ++i) {
        s += "[Section" + std::to_string(i) + "]\r\n";
        for (int k = 0; k < 8; ++k) s += "Key" + std::to_string(k) + "=Value number " + std::to_string(k) + "\r\n";
    }
    return s + Realistic();
}

std::string Content(const benchmark::State& state) { return state.range(0) ? Large() : Realistic(); }

void TextLoad(benchmark::State& state) {
    std::string file = Content(state);
    for (auto _ : state)
        for (int i = 0; i < 24; ++i) benchmark::DoNotOptimize(vcl::ini::Read(file, Section(i), Keys[i]));
    state.SetLabel(state.range(0) ? "1 MB" : "realistic");
}
BENCHMARK(TextLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void FileLoad(benchmark::State& state) {
    auto path = std::filesystem::temp_directory_path() / ("vyr-bench-" + std::to_string(getpid()) + ".ini");
    std::ofstream(path, std::ios::binary) << Content(state);
    for (auto _ : state)
        for (int i = 0; i < 24; ++i)
            benchmark::DoNotOptimize(vcl::TIniFile(path).ReadString(Section(i), Keys[i], "Default"));
    std::filesystem::remove(path);
    state.SetLabel(state.range(0) ? "1 MB" : "realistic");
}
BENCHMARK(FileLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void FileSave(benchmark::State& state) {
    auto path = std::filesystem::temp_directory_path() / ("vyr-bench-" + std::to_string(getpid()) + ".ini");
    std::ofstream(path, std::ios::binary) << Content(state);
    int run = 0;
    for (auto _ : state) {
        std::string v = std::to_string(run++ % 3);
        for (int i = 0; i < 24; ++i) vcl::TIniFile(path).WriteString(Section(i), Keys[i], v);
        vcl::TIniFile(path).WriteString("Visual", "HIGH_EFFECT2", v);
        vcl::TIniFile(path).WriteString("CLIENTVERSION", "MODE_WINDOW", v);
    }
    std::filesystem::remove(path);
    state.SetLabel(state.range(0) ? "1 MB" : "realistic");
}
BENCHMARK(FileSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
