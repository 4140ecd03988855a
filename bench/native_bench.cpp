// Native figures for the INI layer: the text layer alone and whole file
// accesses, on a realistic setting.ini and on a 1 MB one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bench_files.h"
#include "files/inifile.h"

namespace {

using bench::Keys;
using bench::Large;
using bench::Realistic;

// The benchmark's argument picks the file: 0 the realistic one, 1 the large one.
std::string Content(const benchmark::State& state) { return state.range(0) ? Large() : Realistic(); }

// The text is built before the timed loop, so an iteration measures only the lookup of every key
// in memory, each with its own Read over the whole text.
void TextLoad(benchmark::State& state) {
    std::string file = Content(state);
    for (auto _ : state)
        for (const auto& k : Keys) benchmark::DoNotOptimize(files::ini::Read(file, k.section, k.key));
    state.SetLabel(state.range(0) ? "1 MB" : "realistic");
}
BENCHMARK(TextLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void FileLoad(benchmark::State& state) {
    auto path = std::filesystem::temp_directory_path() / ("vyr-bench-" + std::to_string(getpid()) + ".ini");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // first read.
    std::ofstream(path, std::ios::binary) << Content(state);
    std::vector<files::IniKey> keys;
    for (const auto& k : Keys) keys.push_back({k.section, k.key});
    // A new TIniFile for each iteration, so its construction is part of the figure.
    for (auto _ : state) benchmark::DoNotOptimize(files::TIniFile(path).ReadValues(keys));
    std::filesystem::remove(path);
    state.SetLabel(state.range(0) ? "1 MB" : "realistic");
}
BENCHMARK(FileLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void FileSave(benchmark::State& state) {
    // The process id keeps two runs at the same time from sharing a file.
    auto path = std::filesystem::temp_directory_path() / ("vyr-bench-" + std::to_string(getpid()) + ".ini");
    std::ofstream(path, std::ios::binary) << Content(state);
    int run = 0;
    for (auto _ : state) {
        // Cycles through 0, 1, 2, so each save writes other values than the one before. Building
        // the entries is timed as well.
        std::string v = std::to_string(run++ % 3);
        std::vector<files::IniEntry> entries;
        for (const auto& k : Keys) entries.push_back({k.section, k.key, v});
        entries.push_back({"Visual", "HIGH_EFFECT2", v});
        entries.push_back({"CLIENTVERSION", "MODE_WINDOW", v});
        files::TIniFile(path).WriteStrings(entries); // a save: one edit of the file
    }
    std::filesystem::remove(path);
    state.SetLabel(state.range(0) ? "1 MB" : "realistic");
}
BENCHMARK(FileSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
