// A game folder on disk and the tool started in it, with the operating
// system's side replaced by a recorder.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Unit1.h"
#include "scratch_dir.h"
#include "../common/options.h"
#include "system_fake.h"
#include "config/system_answers.h"
#include "files/inifile.h"

namespace fs = std::filesystem;

// The window framework's side of the operating system recorded, with the
// system's services faked.
class RecordingPlatform : public vcl::Platform, public FakeSystem {
public:
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    int closeRequests = 0;

    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowErrorBox(const std::string& text) override { errors.push_back(text); }
    void CreateWindowFor(vcl::TForm&) override {}
    // The window shows, then the loop, finding no message, runs what waits for it.
    void Run(vcl::TForm& form) override {
        form.DoShow();
        RunIdle();
    }
    void CloseWindow(vcl::TForm&) override { ++closeRequests; }
    // The files watched and what their watch reports runs; what the loop
    // runs later. RunLater runs it as the loop does when it is due. While
    // watchFails, a watch of them fails.
    std::vector<fs::path> watched;
    std::function<void(vcl::WatchNews)> onWatchNews;
    std::function<void()> onFolderChange, later;
    bool watchFails = false;
    bool WatchFiles(const std::vector<fs::path>& files, std::function<void(vcl::WatchNews)> onNews) override {
        watched = files;
        onWatchNews = std::move(onNews);
        onFolderChange = [this] { onWatchNews(vcl::WatchNews::Changed); };
        return !watchFails;
    }
    int callsLater = 0; // how often a call later was asked for: each one starts its time anew
    void CallLater(unsigned, std::function<void()> fn) override {
        ++callsLater;
        later = std::move(fn);
    }
    std::vector<std::function<void()>> idle;
    void WhenIdle(std::function<void()> fn) override { idle.push_back(std::move(fn)); }
    void RunIdle() {
        for (const auto& fn : std::exchange(idle, {})) fn();
    }
    bool RunLater() {
        if (!later) return false;
        std::exchange(later, nullptr)();
        return true;
    }
};

// A stand-in for a control's native side: it keeps what code sets, answers
// the component's reads, and reports the player's own changes as the Windows
// controls do, through UserChanged().
class PlayerPeer : public vcl::Peer {
public:
    explicit PlayerPeer(vcl::TControl& control) : control_(control) {}

    void SetItems(const std::vector<std::string>& items) override {
        items_ = items;
        SetItemIndex(-1);
    }
    void SetItemIndex(int index) override {
        index_ = index;
        text_ = index >= 0 ? items_[index] : std::string();
    }
    int ItemIndex() const override { return index_; }
    void SetText(const std::string& text) override { text_ = text; }
    std::string Text() const override { return text_; }
    void SetChecked(bool checked) override { checked_ = checked; }
    bool Checked() const override { return checked_; }

    // The player picks an item from the list.
    void Chooses(int index) {
        SetItemIndex(index);
        control_.UserChanged();
    }
    // The player types into the field: a combo box's text that no item
    // begins with selects none; a mask edit shows what was typed.
    void Types(const std::string& shown) {
        index_ = -1;
        text_ = shown;
        control_.UserChanged();
    }
    // The player drops the list down, and closes it again.
    bool dropped = false;
    bool DroppedDown() const override { return dropped; }
    void Closes() {
        dropped = false;
        vcl::DispatchEvent(static_cast<vcl::TComboBox&>(control_).OnCloseUp, &control_);
    }
    // The player clicks the check box.
    void Clicks() {
        checked_ = !checked_;
        control_.UserChanged();
    }

private:
    vcl::TControl& control_;
    std::vector<std::string> items_;
    int index_ = -1;
    std::string text_;
    bool checked_ = false;
};

// The control's native side, put in place with the control's state on first use.
inline PlayerPeer& Player(vcl::TControl* control) {
    if (auto* peer = dynamic_cast<PlayerPeer*>(control->GetPeer())) return *peer;
    auto peer = std::make_unique<PlayerPeer>(*control);
    PlayerPeer& p = *peer;
    if (auto* box = dynamic_cast<vcl::TComboBox*>(control)) {
        p.SetItems(box->Items());
        p.SetItemIndex(box->ItemIndex());
    } else if (auto* field = dynamic_cast<vcl::TMaskEdit*>(control)) {
        p.SetText(field->DisplayText());
    } else if (auto* check = dynamic_cast<vcl::TCheckBox*>(control)) {
        p.SetChecked(check->Checked());
    }
    control->AttachPeer(std::move(peer));
    return p;
}

// A complete setting.ini as the game writes it, every option away from 0: as
// written down, and each option of the table beyond it.
inline const std::string FullSettings = options::WithEveryOption(
    "[Visual]\r\n"
    "TEXTURELOD=2\r\nTERRAINLOD=1\r\nSHADOW=3\r\nGRASSRENDERING=1\r\nWATEREFFECT=1\r\nGAMMA=4\r\n"
    "CHARFOV=3\r\nDUNGEONS_SIGHT=4\r\nTERRAIN_SIGHT=2\r\nEFFECT=1\r\nRENEWALLUI=1\r\nPOSTPROCESS=2\r\n"
    "OBJECTLOADTYPE=1\r\nRESOLUTIONWIDTH=1024\r\nRESOLUTIONHEIGHT=1080\r\nHIGH_EFFECT=1\r\nHIGH_EFFECT2=1\r\n"
    "WINDOWMODE=1\r\nSOUNDVOLUME=80\r\n"
    "[ETC]\r\n"
    "GUIDE=1\r\nCHATTINGTYPE=1\r\nFILTERONOFF=1\r\nSHOWMELMET=2\r\nHPNUMSHOW=1\r\nSHOWHONORGRADE=2\r\n"
    "BATTLEINDICATOR=1\r\n",
    options::SampleValue);

// Runs work in a child process as the user nobody and returns what it
// returned. Root may read and write anywhere, so a refused access needs
// another user.
inline std::string RunAsNobody(const std::function<std::string()>& work) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string result;
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
            result = "cannot become nobody";
        } else {
            try {
                result = work();
            } catch (const std::exception& e) {
                result = std::string("exception: ") + e.what();
            }
        }
        [[maybe_unused]] auto written = ::write(pipeFds[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return result;
}

class ToolTest : public ::testing::Test {
protected:
    RecordingPlatform platform;
    fs::path dir;

    void SetUp() override {
        folder_.emplace("vyr-game-");
        dir = folder_->path();
        platform.exePath = dir / "VYRedittool.exe";
        vcl::SetPlatform(&platform);
        sys::SetSystem(&platform);
        system_answers::HandToFiles();
    }

    void TearDown() override {
        Form1.reset();
        vcl::Application->MainForm = nullptr;
        sys::SetSystem(nullptr);
        vcl::SetPlatform(nullptr);
        folder_.reset();
    }

    // A game folder: setting.ini, system.ini and a client.
    void MakeGame(const std::string& settings = FullSettings, const std::string& system = "[EDITTOOL]\r\nLANG=0\r\n",
                  const char* client = "VyrOnline.exe") {
        if (!settings.empty()) scratch::Put(dir / "setting.ini", settings);
        if (!system.empty()) scratch::Put(dir / "system.ini", system);
        if (client) scratch::Put(dir / client, "MZ");
    }

    // Starts the tool as the program does: create the main form, then show it.
    // The window made and loaded, not yet shown.
    void Create() {
        GameDir.clear();
        Lang = 0;
        Texts = {};
        CloseOnShow = false;
        vcl::Application->MainForm = nullptr;
        vcl::Application->CreateForm(Form1);
    }
    void Start() {
        Create();
        vcl::Application->Run();
    }

    std::string Settings() const { return scratch::Bytes(dir / "setting.ini"); }
    std::string System() const { return scratch::Bytes(dir / "system.ini"); }
    std::string Ini(const char* file, const char* section, const char* key) const {
        return files::TIniFile(dir / file).ReadString(section, key, "Default");
    }

private:
    std::optional<scratch::Dir> folder_;
};
