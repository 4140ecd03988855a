// The main window and the state that the tool shares between its parts.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/game_file.h"
#include "config/options_model.h"
#include "base/small_map.h"
#include "files/kept_states.h"
#include "lang/texts.h"
#include "vcl/application.h"
#include "files/inifile.h"
#include "base/path.h"

// What this run of the tool met in the kept states of setting.ini, each told
// to the player once: a save whose state could not be kept, state files
// skipped as damaged. A save gives it to its write of setting.ini, which it
// tells when the file changed: it keeps the file's state then.
class StatesRun final : public files::WriteObserver {
public:
    // A new run: the slots are read again, and what is said once may be said again.
    void Start();
    // Never lets a failure reach the save: it is said after the save instead.
    void Written(const base::Path& fileName, const base::Path& realPath, const std::string* before,
                 const std::string& after) override;
    // Says, once per run, that a save could not keep its state.
    void TellNotKept();
    // Names the state files not named before in this run.
    void TellSkipped(const std::vector<base::Path>& files);
    // A state file whose content was found damaged when chosen, with the
    // sequence its header names: not listed again while it holds it.
    void Damaged(const base::Path& file, std::uint64_t sequence);
    bool IsDamaged(const base::Path& file, std::uint64_t sequence) const;

private:
    std::optional<files::states::KeepFailure> pending_;
    bool told_ = false;
    std::vector<std::string> skippedTold_;
    base::SmallMap<std::string, std::uint64_t> damaged_;
};

class TForm1 : public vcl::TForm {
public:
    TForm1();

    // The window's components, in declaration order; the window's description
    // builds them and keeps each in its member.
    vcl::TPanel* Panel1 = nullptr;
    vcl::TLabel* Label3 = nullptr;
    vcl::TMainMenu* MainMenu1 = nullptr;
    vcl::TMenuItem* Edit1 = nullptr;
    vcl::TMenuItem* Spra = nullptr;
    vcl::TMenuItem* Deutsch1 = nullptr;
    vcl::TMenuItem* Englisch1 = nullptr;
    vcl::TComboBox* ComboBox1 = nullptr;
    vcl::TComboBox* ComboBox2 = nullptr;
    vcl::TComboBox* ComboBox3 = nullptr;
    vcl::TComboBox* ComboBox4 = nullptr;
    vcl::TComboBox* ComboBox5 = nullptr;
    vcl::TComboBox* ComboBox6 = nullptr;
    vcl::TComboBox* ComboBox7 = nullptr;
    vcl::TComboBox* ComboBox10 = nullptr;
    vcl::TLabel* Label2 = nullptr;
    vcl::TLabel* Label11 = nullptr;
    vcl::TLabel* Label5 = nullptr;
    vcl::TLabel* Label12 = nullptr;
    vcl::TLabel* Label6 = nullptr;
    vcl::TLabel* Label1 = nullptr;
    vcl::TLabel* Label13 = nullptr;
    vcl::TLabel* Label14 = nullptr;
    vcl::TLabel* Label7 = nullptr;
    vcl::TMaskEdit* MaskEdit1 = nullptr;
    vcl::TMaskEdit* MaskEdit2 = nullptr;
    vcl::TLabel* Label8 = nullptr;
    vcl::TComboBox* ComboBox11 = nullptr;
    vcl::TCheckBox* CheckBox1 = nullptr;
    vcl::TLabel* Label9 = nullptr;
    vcl::TComboBox* ComboBox8 = nullptr;
    vcl::TLabel* Label10 = nullptr;
    vcl::TLabel* Label15 = nullptr;
    vcl::TComboBox* ComboBox12 = nullptr;
    vcl::TComboBox* ComboBox9 = nullptr;
    vcl::TLabel* Label16 = nullptr;
    vcl::TComboBox* ComboBox13 = nullptr;
    vcl::TLabel* Label17 = nullptr;
    vcl::TLabel* Label18 = nullptr;
    vcl::TComboBox* ComboBox14 = nullptr;
    vcl::TComboBox* ComboBox15 = nullptr;
    vcl::TComboBox* ComboBox16 = nullptr;
    vcl::TComboBox* ComboBox17 = nullptr;
    vcl::TComboBox* ComboBox18 = nullptr;
    vcl::TComboBox* ComboBox19 = nullptr;
    vcl::TLabel* Label19 = nullptr;
    vcl::TLabel* Label21 = nullptr;
    vcl::TLabel* Label22 = nullptr;
    vcl::TLabel* Label23 = nullptr;
    vcl::TMenuItem* Spei = nullptr;
    vcl::TMenuItem* Aktu = nullptr;
    vcl::TMenuItem* N1 = nullptr;
    vcl::TMenuItem* Been = nullptr;
    vcl::TCheckBox* CheckBox2 = nullptr;
    vcl::TSpeedButton* SpeedButton1 = nullptr;
    vcl::TLabel* Label24 = nullptr;
    vcl::TComboBox* ComboBox20 = nullptr;
    vcl::TMenuItem* Info1 = nullptr;
    // The screen's full-screen sizes, under "Data" and as the resolution
    // fields' context menu.
    vcl::TMenuItem* Aufl = nullptr;
    // The kept states of setting.ini, under "Data".
    vcl::TMenuItem* Frue = nullptr;
    // Windows' per-program override of its scaling for the game's clients,
    // under "Data": checked when every client present has it.
    vcl::TMenuItem* Skal = nullptr;

    // Event handlers, bound by member from the window's description.
    void FormCreate(vcl::TObject* Sender);
    void FormShow(vcl::TObject* Sender);
    void BeenClick(vcl::TObject* Sender);
    void AktuClick(vcl::TObject* Sender);
    void SpeiClick(vcl::TObject* Sender);
    void SpeedButton1Click(vcl::TObject* Sender);
    void Info1Click(vcl::TObject* Sender);
    void Deutsch1Click(vcl::TObject* Sender);
    void Englisch1Click(vcl::TObject* Sender);
    void AuflPopup(vcl::TObject* Sender);
    void FruePopup(vcl::TObject* Sender);
    void SkalClick(vcl::TObject* Sender);

    // Two steps that tests also drive alone.
    // True when the options were written; false when a game file was missing.
    bool SaveSettings();
    void ApplyLanguage();

    // The keys of setting.ini that the option controls show, in their order.
    static std::vector<files::IniKey> OptionKeys();
    // The options of a kept setting.ini (values by OptionKeys, as the file
    // reads them) put into the controls as the player's own change (take),
    // or only counted (!take): how many controls show another value than the
    // state's. A value that is missing or does not convert leaves its control
    // as it is; with notTaken, the names of those options go there.
    int TakeOptions(const std::vector<std::optional<std::string>>& values, bool take,
                    std::vector<std::string>* notTaken = nullptr);
    // What this run met in the kept states; a save's write of setting.ini
    // keeps its state through it.
    StatesRun KeptStates;

    // Marks the option control as set by a command on the player's behalf:
    // a save writes its value as the player's own choice, whatever the file
    // holds by then. For commands that set a control's value from code.
    void SetByCommand(const vcl::TControl& control);

    // The game's client programs that the start button looks for, in its order.
    std::vector<base::Path> ClientPrograms() const;
    // The clients that the scaling override is for: those of them that are
    // in the game folder, each by the long form of its real path (through a
    // link, a junction or a substituted drive), as Windows names a program in
    // its compatibility settings.
    std::vector<base::Path> ScalingClients() const;
    // True when every client present has Windows' scaling override; false
    // when none is present.
    bool ScalingOverridden() const;

private:
    // Recovery, CheckGameFiles, ApplyLanguage and LoadSettings: what the
    // start, the refresh and the language commands load with. At the start,
    // an elevated tool also says which files it edits. F5 shows what the
    // files hold; every other load keeps the player's unsaved choices.
    enum class Choices { Drop, Keep };
    void LoadSequence(bool atStart = false, Choices choices = Choices::Keep);
    void CheckGameFiles(const GameFiles& files);
    void LoadSettings(const GameFiles& files, Choices choices);

    // Each option's state, by its row in the options table.
    options::Model OptionModel;
    // Lets the option controls report the player's changes into OptionModel.
    void BindOptions();
    // The player (or a command, by) set row i's control: the row is the
    // player's where its value differs from what the file holds.
    void ControlChanged(size_t i, options::SetBy by);
    // The player's choices put on their controls again, as the lists' items
    // were replaced (a language command).
    void ShowPlayersChoices();

    // Following the game's files while the tool runs: the files that the
    // game reads are watched by name; a change is read at once and shown
    // once the file has been left alone for a moment and reads the same.
    void WatchGameFiles(const GameFiles& files);
    void WatchFollowed();
    // A folder watched cannot be watched now (lost), or every one is again.
    void FollowLost(bool lost);
    void FollowSoon();
    void FollowGameFiles();
    std::optional<std::string> ReadFollowed() const;
    // Shows setting.ini's values (its bytes) on every option control that
    // shows the file's value; a list that is dropped down follows when it closes.
    void ShowFileValues(const std::string& bytes);
    std::optional<GameFiles> Followed;     // the game's files as the last load or save found them
    std::vector<base::Path> Watched;       // the files watched for them
    bool NotFollowing = false;             // a folder of them is not watched
    bool NotFollowingTold = false;         // and the player was told so
    std::optional<std::string> FollowRead; // setting.ini as read at its last change
    bool FollowPending = false;            // a follow waits for the quiet time
    bool FollowWhenClosed = false;
    // What the player saved in this run, by row, as it reads; what is said
    // once a run about the game.
    std::vector<std::optional<std::string>> SavedByPlayer;
    bool GameSeen = false, ToldGameRuns = false, ToldSetBack = false;

    void SelectLanguage(int lang);
    // Puts the scaling override's state on its menu item: checked, and
    // enabled with its hint unless the tool runs as another account.
    void ShowScaling();
    // Shows the message for a missing setting.ini or system.ini and returns
    // false; at a check, also marks the window to close when first shown.
    bool GameFilesPresent(const GameFiles& files, bool atCheck);
    bool TellMissing(TextId message, bool atCheck);
    // Whether one of the clients that the folder check and the save require
    // is in the game folder. The start button's own list also holds
    // VyrOnline0.exe, which this check has never counted.
    bool CheckedClientPresent(const GameFiles& files);
};

// Unit-level state.
extern std::unique_ptr<TForm1> Form1;
extern base::Path GameDir; // the tool's own folder, ends with a separator
extern bool CloseOnShow;

// The window's description.
const vcl::FormDesc& Form1Description();
