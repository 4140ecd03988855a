// The operating system's services replaced by a fake that answers what a test
// sets and records what the tool asks of it.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "system/system.h"

class FakeSystem : public sys::System {
public:
    std::filesystem::path exePath;
    struct Launch {
        std::filesystem::path file, workDir;
    };
    std::vector<Launch> launches;
    std::string launchFailure;      // what StartProgram reports, empty for success
    sys::KnownFolders knownFolders; // none unless a test names them
    sys::UacState uac;              // a plain user with the defaults unless a test says otherwise
    bool clientRunning = false;     // a game client of the folder runs
    // The current user's compatibility settings, by program; a program named
    // in writeFailure fails to be written with that reason.
    std::map<std::filesystem::path, sys::CompatValue> layers;
    std::map<std::filesystem::path, std::string> writeFailure;
    int layerReads = 0, layerWrites = 0;
    sys::MonitorScale monitorScale; // 100 % unless a test says otherwise

    std::filesystem::path ExePath() override { return exePath; }
    std::string StartProgram(const std::filesystem::path& file, const std::filesystem::path& workDir,
                             sys::Window) override {
        launches.push_back({file, workDir});
        return launchFailure;
    }
    bool ProgramRunning(const std::vector<std::filesystem::path>&) override { return clientRunning; }
    sys::KnownFolders GetKnownFolders() override { return knownFolders; }
    sys::UacState GetUacState() override { return uac; }
    sys::CompatValue ReadCompatLayers(const std::filesystem::path& program) override {
        ++layerReads;
        const auto it = layers.find(program);
        return it == layers.end() ? sys::CompatValue{} : it->second;
    }
    std::string WriteCompatLayers(const std::filesystem::path& program,
                                  const std::optional<std::string>& text) override {
        ++layerWrites;
        if (const auto it = writeFailure.find(program); it != writeFailure.end()) return it->second;
        if (text) layers[program] = {sys::CompatValue::Kind::Text, *text};
        else layers.erase(program);
        return {};
    }
    sys::MonitorScale GetMonitorScale(sys::Window) override { return monitorScale; }
};
