// Our small window framework: components keep their state in C++; on Windows
// each one gets a native peer when the form gets its window, and the two stay
// in step (setters update the peer; reads of what the user can change ask it).
// Without a platform (native tests) components are plain objects. The form
// that holds them is in form.h, the application that runs it in application.h.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/path.h"
#include "vcl/mask.h"
#include "vcl/sysutils.h"

namespace vcl {

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum class TCursor { crDefault, crHandPoint, crIBeam };

enum class TComponentKind { Form, Panel, Label, ComboBox, MaskEdit, CheckBox, SpeedButton, MainMenu, MenuItem };

constexpr std::uint32_t clWindowText = 0x80000008; // system colour, as the framework encodes it
constexpr std::uint32_t clBlack = 0x000000;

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
    // The text the control shows, both ways (a mask edit's with "_" for an
    // empty position).
    virtual void SetText(const std::string&) {}
    virtual std::string Text() const { return {}; }
    virtual void SetChecked(bool) {}
    virtual bool Checked() const { return false; }
    // A combo box's list is dropped down.
    virtual bool DroppedDown() const { return false; }
};

class TComponent : public TObject {
public:
    explicit TComponent(std::string name) : Name(std::move(name)) {}
    virtual TComponentKind Kind() const = 0;

    const std::string Name;

    Peer* GetPeer() const { return peer_.get(); }
    void AttachPeer(std::unique_ptr<Peer> peer) { peer_ = std::move(peer); }
    void DetachPeer() { peer_.reset(); }

protected:
    std::unique_ptr<Peer> peer_;
};

class TLabel;
class TMenuItem;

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

    // What a screen reader announces for the control: the caption of the
    // label that names it, followed by NamePart when there is one.
    TLabel* LabeledBy = nullptr;
    std::string NamePart;
    std::string AccessibleName() const;

    // Runs when the user has changed the control's value; setting it from
    // code never does. The native side calls UserChanged().
    TNotifyEvent OnUserChange;
    void UserChanged() {
        if (OnUserChange) OnUserChange(this);
    }

    // The control's context menu: the sub-menu of this item. Null: the
    // control's own, if it has one.
    TMenuItem* PopupMenu = nullptr;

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
    void SetItems(const std::vector<std::string>& items);

    // -1 when no item is selected.
    int ItemIndex() const;
    // An index outside the list selects nothing and empties the field.
    void SetItemIndex(int index);
    std::string Text() const;
    // The list is dropped down, and OnCloseUp runs when it closes.
    bool DroppedDown() const { return peer_ && peer_->DroppedDown(); }
    TNotifyEvent OnCloseUp;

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

// An entry of a sub-menu that is made each time the sub-menu opens.
struct TMenuChoice {
    TMenuChoice(std::string caption, bool checked = false, bool enabled = true, TNotifyEvent onClick = {},
                std::string hint = {})
        : Caption(std::move(caption)), Checked(checked), Enabled(enabled), OnClick(std::move(onClick)),
          Hint(std::move(hint)) {}
    std::string Caption;
    bool Checked = false;
    bool Enabled = true;
    TNotifyEvent OnClick;
    // Shown beside the entry while it is highlighted, one line per "\n";
    // empty: none.
    std::string Hint;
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
    // A disabled item is shown greyed and does nothing when chosen.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Shown beside the item while it is highlighted; empty: none.
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& value);
    // What choosing the item does: flips the check mark when AutoCheck is on,
    // then runs OnClick through the event dispatch; nothing when disabled.
    void Click();

    // An item with OnPopup has a sub-menu that is made when it opens: OnPopup
    // puts its entries into Choices, and choosing one runs its OnClick.
    TNotifyEvent OnPopup;
    std::vector<TMenuChoice> Choices;
    bool HasSubMenu() const { return !Items.empty() || OnPopup; }
    // The sub-menu opens: Choices as they are now, through the event dispatch.
    void Popup();
    // The entry at index of the Choices last made; an entry that is gone or
    // disabled does nothing.
    void Choose(size_t index);

private:
    std::string caption_;
    bool checked_ = false;
    bool enabled_ = true;
    std::string hint_;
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

} // namespace vcl
