// The main window and the state that the tool shares between its parts.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "vcl/path.h"
#include "vcl/vcl.h"

// The window's components, in declaration order: kind and name.
#define TFORM1_COMPONENTS(X)                                                                             \
    X(TPanel, Panel1) X(TLabel, Label3) X(TMainMenu, MainMenu1) X(TMenuItem, Edit1) X(TMenuItem, Spra)  \
    X(TMenuItem, Deutsch1) X(TMenuItem, Englisch1) X(TComboBox, ComboBox1) X(TComboBox, ComboBox2)      \
    X(TComboBox, ComboBox3) X(TComboBox, ComboBox4) X(TComboBox, ComboBox5) X(TComboBox, ComboBox6)     \
    X(TComboBox, ComboBox7) X(TComboBox, ComboBox10) X(TLabel, Label2) X(TLabel, Label11)              \
    X(TLabel, Label5) X(TLabel, Label12) X(TLabel, Label6) X(TLabel, Label1) X(TLabel, Label13)         \
    X(TLabel, Label14) X(TLabel, Label7) X(TMaskEdit, MaskEdit1) X(TMaskEdit, MaskEdit2)                \
    X(TLabel, Label8) X(TComboBox, ComboBox11) X(TCheckBox, CheckBox1) X(TLabel, Label9)                \
    X(TComboBox, ComboBox8) X(TLabel, Label10) X(TLabel, Label15) X(TComboBox, ComboBox12)             \
    X(TComboBox, ComboBox9) X(TLabel, Label16) X(TComboBox, ComboBox13) X(TLabel, Label17)             \
    X(TLabel, Label18) X(TComboBox, ComboBox14) X(TComboBox, ComboBox15) X(TComboBox, ComboBox16)      \
    X(TComboBox, ComboBox17) X(TComboBox, ComboBox18) X(TComboBox, ComboBox19) X(TLabel, Label19)      \
    X(TLabel, Label21) X(TLabel, Label22) X(TLabel, Label23) X(TMenuItem, Spei) X(TMenuItem, Aktu)      \
    X(TMenuItem, N1) X(TMenuItem, Been) X(TCheckBox, CheckBox2) X(TSpeedButton, SpeedButton1)           \
    X(TLabel, Label24) X(TComboBox, ComboBox20) X(TMenuItem, Info1)

class TForm1 : public vcl::TForm {
public:
    explicit TForm1(vcl::TComponent* owner);

#define TFORM1_DECLARE(Type, Name) vcl::Type* Name = nullptr;
    TFORM1_COMPONENTS(TFORM1_DECLARE)
#undef TFORM1_DECLARE

    // Event handlers, bound by name from the window's description.
    void FormCreate(vcl::TObject* Sender);
    void FormShow(vcl::TObject* Sender);
    void BeenClick(vcl::TObject* Sender);
    void AktuClick(vcl::TObject* Sender);
    void SpeiClick(vcl::TObject* Sender);
    void SpeedButton1Click(vcl::TObject* Sender);
    void Info1Click(vcl::TObject* Sender);
    void Deutsch1Click(vcl::TObject* Sender);
    void Englisch1Click(vcl::TObject* Sender);

    // Private operations, public so that tests can drive each one alone.
    std::string ReadIni(const vcl::Path& FileName, const std::string& Section,
                        const std::string& Key);
    void WriteIni(const vcl::Path& FileName, const std::string& Section,
                  const std::string& Key, const std::string& Value);
    void CheckGameFiles();
    void LoadSettings();
    // True when the options were written; false when a game file was missing.
    bool SaveSettings();
    void ApplyLanguage();

    // Which of the 24 option controls hold a value that came from the file
    // (set by LoadSettings); a control that holds neither such a value nor the
    // player's own change is left out of a save.
    std::array<bool, 24> Loaded{};

private:
    void SelectLanguage(int lang);
    vcl::Path GameFile(const char* name);
    // Shows the message for a missing setting.ini or system.ini and returns
    // false; at a check, also marks the window to close when first shown.
    bool GameFilesPresent(bool atCheck);
    bool ClientPresent();
};

// Unit-level state.
constexpr int TextCount = 57;
using TTextRow = std::array<std::string, TextCount>;

extern std::unique_ptr<TForm1> Form1;
extern vcl::Path GameDir;              // the tool's own folder, ends with a separator
extern int Lang;                       // 0 German, 1 English
extern std::array<TTextRow, 2> Texts;  // [Lang][index]
extern bool CloseOnShow;
extern std::string IniValue;

// Fills Texts with the German and English rows.
void FillTexts();
// The current language's text; Lang outside 0 and 1 reads the German row.
const std::string& Text(int index);

// The window's description.
const vcl::FormDesc& Form1Description();
