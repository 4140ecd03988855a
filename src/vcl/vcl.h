// Our small window framework: components keep their state in C++; on Windows
// each one gets a native peer when the form gets its window, and the two stay
// in step (setters update the peer; reads of what the user can change ask it).
// Without a platform (native tests) components are plain objects.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/fileio.h"
#include "vcl/path.h"
#include "vcl/sysutils.h"

namespace vcl {

// A path as UTF-8 text, for messages.
inline std::string PathText(const Path& p) { return fileio::PathToUtf8(p); }

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum class TCursor { crDefault, crHandPoint, crIBeam };

enum class TComponentKind { Form, Panel, Label, ComboBox, MaskEdit, CheckBox, SpeedButton, MainMenu, MenuItem };

constexpr std::uint32_t clWindowText = 0x80000008; // system colour, as the framework encodes it
constexpr std::uint32_t clBlack = 0x000000;
constexpr std::uint32_t clBtnFace = 0x8000000F;

struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = 11; // character height in pixels at 96 dpi
    bool Bold = false;
    std::uint32_t Color = clWindowText;
    bool AnsiCharset = false; // else the default character set
};

// Virtual-key code plus 16384 for Ctrl, as the framework encodes shortcuts.
using TShortCut = int;
constexpr TShortCut scCtrl = 16384;

class TComponent;

// The native side of one component. Every operation has a harmless default so
// each kind overrides only what it has.
class Peer {
public:
    virtual ~Peer() = default;
    virtual void SetCaption(const std::string&) {}
    virtual void SetHint(const std::string&) {}
    virtual void SetEnabled(bool) {}
    virtual void SetItems(const std::vector<std::string>&) {} // replaces the list, no selection, empty field
    virtual void SetItemIndex(int) {}
    virtual int ItemIndex() const { return -1; }
    virtual void SetText(const std::string&) {}
    virtual std::string Text() const { return {}; }
    virtual void SetChecked(bool) {}
    virtual bool Checked() const { return false; }
};

class TComponent : public TObject {
public:
    TComponent(TComponent* owner, std::string name) : Owner(owner), Name(std::move(name)) {}
    virtual TComponentKind Kind() const = 0;

    TComponent* const Owner;
    const std::string Name;

    Peer* GetPeer() const { return peer_.get(); }
    void AttachPeer(std::unique_ptr<Peer> peer) { peer_ = std::move(peer); }
    void DetachPeer() { peer_.reset(); }

protected:
    std::unique_ptr<Peer> peer_;
};

class TControl : public TComponent {
public:
    using TComponent::TComponent;

    TControl* Parent = nullptr;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    TFont Font;
    bool ParentFont = true; // uses the form's font
    TCursor Cursor = TCursor::crDefault;
    int TabOrder = -1; // -1: takes no focus
    bool ShowHint = false;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& value);

    // True once the user has changed the control's value; setting it from code
    // never does. The native side calls UserChanged().
    bool Modified = false;
    void UserChanged() { Modified = true; }

private:
    bool enabled_ = true;
    std::string hint_;
};

class TPanel : public TControl {
public:
    using TControl::TControl;
    TComponentKind Kind() const override { return TComponentKind::Panel; }
};

class TLabel : public TControl {
public:
    using TControl::TControl;
    TComponentKind Kind() const override { return TComponentKind::Label; }
    // The label sizes itself to its caption (AutoSize); the native side measures.
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& value);

private:
    std::string caption_;
};

class TComboBox : public TControl {
public:
    using TControl::TControl;
    TComponentKind Kind() const override { return TComponentKind::ComboBox; }

    const std::vector<std::string>& Items() const { return items_; }
    // Empties the field, removes every item, leaves no item selected.
    void Clear();
    void Add(const std::string& item);
    void SetItems(const std::vector<std::string>& items);

    // -1 when no item is selected.
    int ItemIndex() const;
    // An index outside the list selects nothing and empties the field.
    void SetItemIndex(int index);
    std::string Text() const;

private:
    std::vector<std::string> items_;
    int itemIndex_ = -1;
};

// A field with the mask "9999;1;_": four optional digits, "_" shown for an
// empty position, read as four characters with a blank for each empty one.
class TMaskEdit : public TControl {
public:
    using TControl::TControl;
    TComponentKind Kind() const override { return TComponentKind::MaskEdit; }
    static constexpr int Positions = 4;

    std::string EditMask = "9999;1;_";
    // What the field shows: always four characters, "_" for an empty position.
    std::string DisplayText() const;
    // What the field reads: always four characters, a blank for an empty position.
    std::string Text() const;
    // The first four characters of value fill the positions; blanks and
    // missing positions become empty ones.
    void SetText(const std::string& value);

private:
    std::string display_ = "____";
};

// Rules of the mask that the native field applies to what the user does.
namespace mask {
// Display text for a value (see TMaskEdit::SetText).
std::string Display(const std::string& value);
// Text read from a display text: "_" becomes a blank.
std::string Read(const std::string& display);
// Result of one key on the display text with the selection [selStart, selEnd).
struct Edit {
    std::string display;
    int caret;
};
// A typed character: digits fill the position at the caret (or the selection's
// first, after emptying the selection) and move on; anything else changes nothing.
Edit TypeChar(const std::string& display, int selStart, int selEnd, char32_t ch);
// Backspace: empties the selection, or the position before the caret.
Edit Backspace(const std::string& display, int selStart, int selEnd);
// Delete: empties the selection, or the position at the caret.
Edit Delete(const std::string& display, int selStart, int selEnd);
// Pasted text: its digits are typed one by one from the caret.
Edit Paste(const std::string& display, int selStart, int selEnd, const std::string& text);
} // namespace mask

class TCheckBox : public TControl {
public:
    using TControl::TControl;
    TComponentKind Kind() const override { return TComponentKind::CheckBox; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& value);
    bool Checked() const;
    void SetChecked(bool value);

private:
    std::string caption_;
    bool checked_ = false;
};

class TSpeedButton : public TControl {
public:
    using TControl::TControl;
    TComponentKind Kind() const override { return TComponentKind::SpeedButton; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& value);
    TNotifyEvent OnClick;
    // What a mouse click does.
    void Click();

private:
    std::string caption_;
};

class TMenuItem : public TComponent {
public:
    using TComponent::TComponent;
    TComponentKind Kind() const override { return TComponentKind::MenuItem; }

    TMenuItem* ParentItem = nullptr; // null for an item of the menu bar
    std::vector<TMenuItem*> Items;   // sub-items, in order
    TShortCut ShortCut = 0;
    bool AutoCheck = false;
    TNotifyEvent OnClick;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& value);
    bool Checked() const { return checked_; }
    void SetChecked(bool value);
    bool IsSeparator() const { return caption_ == "-"; }
    // What choosing the item does: flips the check mark when AutoCheck is on,
    // then runs OnClick through the event dispatch.
    void Click();

private:
    std::string caption_;
    bool checked_ = false;
};

class TMainMenu : public TComponent {
public:
    using TComponent::TComponent;
    TComponentKind Kind() const override { return TComponentKind::MainMenu; }
    std::vector<TMenuItem*> Items; // the menu bar, in order
};

// Captions with an "&" before a letter that is unique within each menu level,
// as the framework assigns them for a main menu. Separators stay "-".
std::vector<std::string> AutoHotkeys(const std::vector<std::string>& captions);

// ---- The window's description: data from which a form builds its components.

struct ComponentDesc {
    TComponentKind Kind;
    const char* Name;
    const char* Parent; // a control's parent control or a menu item's parent item; "" for top level
    int Left = 0, Top = 0, Width = 0, Height = 0;
    const char* Caption = "";
    std::vector<std::string> Items = {};
    const char* Hint = "";
    int TabOrder = -1;
    bool Enabled = true;
    const TFont* Font = nullptr; // null: the form's font
    TCursor Cursor = TCursor::crDefault;
    TShortCut ShortCut = 0;
    bool AutoCheck = false;
    const char* OnClick = ""; // handler name, resolved by the form
};

struct FormDesc {
    const char* Name;
    const char* Caption;
    int ClientWidth, ClientHeight;
    TFont Font;
    const char* OnCreate;
    const char* OnShow;
    std::vector<ComponentDesc> Components; // in creation order
};

class TForm : public TComponent {
public:
    TForm(TComponent* owner, const std::string& name) : TComponent(owner, name) {}
    ~TForm() override;
    TComponentKind Kind() const override { return TComponentKind::Form; }

    std::string Caption;
    int ClientWidth = 0, ClientHeight = 0;
    TFont Font;
    TMainMenu* Menu = nullptr;
    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;

    // Every component, in creation order; the form owns them.
    const std::vector<std::unique_ptr<TComponent>>& Components() const { return components_; }
    TComponent* FindComponent(const std::string& name) const;
    template <class T> T* Find(const std::string& name) const { return dynamic_cast<T*>(FindComponent(name)); }

    // Builds the components from a description, binding each event name
    // through resolve; an unknown name is a programming error (std::logic_error).
    void Load(const FormDesc& desc, const std::function<TNotifyEvent(const std::string&)>& resolve);

    // Closing the main form ends the application.
    void Close();
    bool Closed() const { return closed_; }
    void* Handle() const { return handle_; } // the native window, or null
    void SetHandle(void* handle) { handle_ = handle; }

    // Called by the platform right before the window is first drawn.
    void DoShow();

private:
    std::vector<std::unique_ptr<TComponent>> components_;
    bool closed_ = false;
    void* handle_ = nullptr;
};

// What the framework needs from the operating system. Windows supplies the
// real one; native tests supply a recorder.
class Platform {
public:
    virtual ~Platform() = default;
    // Plain message box: caption = application title, no icon, one OK, centred on the screen.
    virtual void ShowMessage(const std::string& text) = 0;
    // Error box: caption = application title, stop icon, one OK.
    virtual void ShowErrorBox(const std::string& text) = 0;
    // Shell "open" of a program, shown normally, in workDir, owned by the form's
    // window. Returns the system's reason on failure, empty on success.
    virtual std::string ShellOpen(const TForm& owner, const Path& file,
                                  const Path& workDir) = 0;
    // Gives the form and its components their native window and peers.
    virtual void CreateWindowFor(TForm& form) = 0;
    // Shows the main form (OnShow first) and runs the message loop until it closes.
    virtual void Run(TForm& form) = 0;
    // Asks the native window to close (the form is already marked closed).
    virtual void CloseWindow(TForm& form) = 0;
    // Full path of the running program; empty when it cannot be had.
    virtual Path ExePath() = 0;
};

void SetPlatform(Platform* platform);
Platform& GetPlatform();

// The tool's plain message box.
void ShowMessage(const std::string& text);

class TApplication {
public:
    std::string Title;
    TForm* MainForm = nullptr;

    void Initialize() {}
    // Creates the form (which runs its OnCreate through the error handling),
    // gives it its native window, and makes the first one the main form.
    template <class T> void CreateForm(std::unique_ptr<T>& ref) {
        ref = std::make_unique<T>(nullptr);
        Adopt(*ref);
    }
    void Run();
    // Shows an error that escaped a handler in the error box.
    void HandleException(const std::exception& e);

private:
    void Adopt(TForm& form);
};

extern TApplication* Application;

// The one place where events run: a framework error ends the handler and is
// shown in the error box; the application runs on.
void DispatchEvent(const TNotifyEvent& event, TObject* sender);

} // namespace vcl
