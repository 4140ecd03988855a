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
    // The current user's compatibility settings, by program, and the scaling
    // tokens the tool keeps beside them; a program named in writeFailure
    // (keptFailure) fails to be written there with that reason.
    std::map<std::filesystem::path, sys::CompatValue> layers, kept;
    std::map<std::filesystem::path, std::string> writeFailure, keptFailure;
    int layerWrites = 0, keptWrites = 0;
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
    sys::CompatValue ReadCompatLayers(const std::filesystem::path& program) override { return Read(layers, program); }
    std::string WriteCompatLayers(const std::filesystem::path& program,
                                  const std::optional<std::string>& text) override {
        ++layerWrites;
        return Write(layers, writeFailure, program, text);
    }
    sys::CompatValue ReadKeptScaling(const std::filesystem::path& program) override { return Read(kept, program); }
    std::string WriteKeptScaling(const std::filesystem::path& program,
                                 const std::optional<std::string>& text) override {
        ++keptWrites;
        return Write(kept, keptFailure, program, text);
    }
    sys::MonitorScale GetMonitorScale(sys::Window) override { return monitorScale; }

private:
    using Values = std::map<std::filesystem::path, sys::CompatValue>;
    static sys::CompatValue Read(const Values& values, const std::filesystem::path& program) {
        const auto it = values.find(program);
        return it == values.end() ? sys::CompatValue{} : it->second;
    }
    static std::string Write(Values& values, const std::map<std::filesystem::path, std::string>& failure,
                             const std::filesystem::path& program, const std::optional<std::string>& text) {
        if (const auto it = failure.find(program); it != failure.end()) return it->second;
        if (text) values[program] = {sys::CompatValue::Kind::Text, *text};
        else values.erase(program);
        return {};
    }
};
