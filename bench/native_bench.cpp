// Native figures for the INI layer: the text layer alone and whole file
// accesses, on a realistic setting.ini and on a 1 MB one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bench_files.h"
#include "vcl/inifile.h"

namespace {

using bench::Keys;
using bench::Large;
using bench::Realistic;

std::string Content(const benchmark::State& state) { return state.range(0) ? Large() : Realistic(); }

void TextLoad(benchmark::State& state) {
    std::string file = Content(state);
    for (auto _ : state)
        for (int i = 0; i < 24; ++i) benchmark::DoNotOptimize(vcl::ini::Read(file, Keys[i].section, Keys[i].key));
    state.SetLabel(state.range(0) ? "1 MB" : "realistic");
}
BENCHMARK(TextLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void FileLoad(benchmark::State& state) {
    auto path = std::filesystem::temp_directory_path() / ("vyr-bench-" + std::to_string(getpid()) + ".ini");
    std::ofstream(path, std::ios::binary) << Content(state);
    for (auto _ : state)
        for (int i = 0; i < 24; ++i)
            benchmark::DoNotOptimize(vcl::TIniFile(path).ReadString(Keys[i].section, Keys[i].key, "Default"));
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
        for (int i = 0; i < 24; ++i) vcl::TIniFile(path).WriteString(Keys[i].section, Keys[i].key, v);
        vcl::TIniFile(path).WriteString("Visual", "HIGH_EFFECT2", v);
        vcl::TIniFile(path).WriteString("CLIENTVERSION", "MODE_WINDOW", v);
    }
    std::filesystem::remove(path);
    state.SetLabel(state.range(0) ? "1 MB" : "realistic");
}
BENCHMARK(FileSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
