// The operating system's services replaced by a fake that answers what a test
// sets and records what the tool asks of it.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "system/account.h"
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
    // The process's account as the system answers for it: by default the
    // signed-in player's own, not elevated. A test sets an answer to nullopt
    // where the system cannot give it; asked records the names looked up.
    struct Account final : sys::AccountAnswers {
        std::optional<bool> elevated = false;
        std::optional<SessionUser> signedIn = SessionUser{"anna", "PC"};
        std::optional<std::string> processAccount = "PC\\anna"; // the name the process's account answers to
        bool lookupFails = false;                               // no name can be looked up
        std::vector<std::string> asked;

        std::optional<bool> Elevated() override { return elevated; }
        std::optional<SessionUser> SignedIn() override { return signedIn; }
        std::optional<bool> IsProcessAccount(const std::string& name) override {
            asked.push_back(name);
            if (lookupFails) return std::nullopt;
            return processAccount && *processAccount == name;
        }
        // Another account than the one signed in.
        void Other() { processAccount = "PC\\admin"; }
    } account;
    // The policy values EnableLUA and EnableVirtualization; unset unless a test says otherwise.
    std::optional<unsigned long> enableLua, enableVirtualization;
    bool clientRunning = false; // a game client of the folder runs
    // The current user's compatibility settings, by program, and the scaling
    // tokens the tool keeps beside them; a program named in writeFailure
    // (keptFailure) fails to be written there with that reason.
    using Values = std::map<std::filesystem::path, sys::CompatValue>;
    Values layers, kept;
    std::map<std::filesystem::path, std::string> writeFailure, keptFailure;
    int layerReads = 0, layerWrites = 0, keptWrites = 0;
    sys::MonitorScale monitorScale; // 100 % unless a test says otherwise

    std::filesystem::path ExePath() override { return exePath; }
    std::string StartProgram(const std::filesystem::path& file, const std::filesystem::path& workDir,
                             sys::Window) override {
        launches.push_back({file, workDir});
        return launchFailure;
    }
    bool ProgramRunning(const std::vector<std::filesystem::path>&) override { return clientRunning; }
    sys::KnownFolders GetKnownFolders() override { return knownFolders; }
    sys::UacState GetUacState() override {
        sys::UacState state = sys::AccountOf(account);
        state.EnableLua = enableLua;
        state.EnableVirtualization = enableVirtualization;
        return state;
    }
    sys::CompatValue ReadCompatValue(sys::CompatStore store, const std::filesystem::path& program) override {
        if (store == sys::CompatStore::Layers) ++layerReads;
        const Values& values = store == sys::CompatStore::Layers ? layers : kept;
        const auto it = values.find(program);
        return it == values.end() ? sys::CompatValue{} : it->second;
    }
    std::string WriteCompatValue(sys::CompatStore store, const std::filesystem::path& program,
                                 const std::optional<std::string>& text) override {
        const bool inLayers = store == sys::CompatStore::Layers;
        ++(inLayers ? layerWrites : keptWrites);
        Values& values = inLayers ? layers : kept;
        const auto& failure = inLayers ? writeFailure : keptFailure;
        if (const auto it = failure.find(program); it != failure.end()) return it->second;
        if (text) values[program] = {sys::CompatValue::Kind::Text, *text};
        else values.erase(program);
        return {};
    }
    sys::MonitorScale GetMonitorScale(sys::Window) override { return monitorScale; }
};
