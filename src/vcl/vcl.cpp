/*
 * Implements the components, the editing rules of the four-position mask, the building of a form
 * from its description, and the dispatch of events. A setter stores the value in the component and
 * passes it to the native peer if one is attached; getters for what the user can change prefer the
 * peer. TForm::Load creates the components and binds their handlers, and TApplication::Adopt then
 * has the platform make the window and runs OnCreate. Handlers started through DispatchEvent have
 * their standard exceptions shown in an error box. Whatever needs a window or a box goes through
 * GetPlatform, so SetPlatform must come first.
 */
#include "vcl/vcl.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace vcl {

// ---- UTF-8 helpers for the mask, which counts characters, not bytes.

namespace {

// One element per character, so an index into the result is a mask position. What cannot be
// decoded becomes '?'.
std::u32string Decode(const std::string& s) {
    std::u32string out;
    for (size_t pos = 0; pos < s.size();) out.push_back(NextUtf8(s, pos).value_or(U'?'));
    return out;
}

std::string Encode(const std::u32string& s) {
    std::string out;
    for (char32_t cp : s) AppendUtf8(out, cp);
    return out;
}

constexpr char32_t Blank = U'_';

// Cuts or pads to exactly four characters, so the editing functions below can index any position
// without checking the length of the text they were given.
std::u32string Positions(const std::string& display) {
    std::u32string d = Decode(display);
    d.resize(TMaskEdit::Positions, Blank);
    return d;
}

// 4 is a valid result: it is the caret behind the last position, not an index into the text.
int Clamp(int v) { return std::clamp(v, 0, TMaskEdit::Positions); }

// Both ends are clamped, so 2 to 9 empties positions 2 and 3. A range that is empty or runs
// backwards changes nothing.
void EmptyRange(std::u32string& d, int from, int to) {
    for (int i = Clamp(from); i < Clamp(to); ++i) d[i] = Blank;
}

} // namespace

namespace mask {

// Characters keep their places: " 12" becomes "_12_", and "12345" becomes "1234". Only blanks are
// replaced; letters are not filtered out here.
std::string Display(const std::string& value) {
    std::u32string v = Decode(value);
    if (v.size() > TMaskEdit::Positions) v.resize(TMaskEdit::Positions);
    for (char32_t& c : v)
        if (c == U' ') c = Blank;
    v.resize(TMaskEdit::Positions, Blank);
    return Encode(v);
}

// The inverse step for reading: "12__" gives "12" followed by two blanks, so the length stays
// four.
std::string Read(const std::string& display) {
    std::u32string d = Positions(display);
    for (char32_t& c : d)
        if (c == Blank) c = U' ';
    return Encode(d);
}

// Overwrites without shifting the other positions: typing 9 over the selection 1 to 3 of "1234"
// first gives "1__4", then "19_4" with the caret at 2.
Edit TypeChar(const std::string& display, int selStart, int selEnd, char32_t ch) {
    std::u32string d = Positions(display);
    // Refused before the selection is emptied, so a stray letter does not erase the selected
    // digits.
    if (ch < U'0' || ch > U'9') return {Encode(d), Clamp(selStart)};
    EmptyRange(d, selStart, selEnd);
    int pos = Clamp(selStart);
    // Behind the last position there is nothing to overwrite, so the digit is dropped.
    if (pos >= TMaskEdit::Positions) return {Encode(d), pos};
    d[pos] = ch;
    return {Encode(d), pos + 1};
}

// A selection is emptied as a whole. Otherwise the position before the caret is emptied and the
// caret moves onto it: "1234" with the caret at 2 gives "1_34" and caret 1.
Edit Backspace(const std::string& display, int selStart, int selEnd) {
    std::u32string d = Positions(display);
    if (selEnd > selStart) {
        EmptyRange(d, selStart, selEnd);
        return {Encode(d), Clamp(selStart)};
    }
    int pos = Clamp(selStart);
    if (pos == 0) return {Encode(d), 0};
    d[pos - 1] = Blank;
    return {Encode(d), pos - 1};
}

Edit Delete(const std::string& display, int selStart, int selEnd) {
    std::u32string d = Positions(display);
    if (selEnd > selStart) {
        EmptyRange(d, selStart, selEnd);
    } else {
        // Empties the position after the caret, which itself stays put. At caret 4 the range
        // clamps to nothing.
        EmptyRange(d, selStart, selStart + 1);
    }
    return {Encode(d), Clamp(selStart)};
}

// The selection is emptied even if text holds no digit. Digits then overwrite from its start:
// "789" pasted into "1___" at 2 gives "1_78" and caret 4.
Edit Paste(const std::string& display, int selStart, int selEnd, const std::string& text) {
    std::u32string d = Positions(display);
    EmptyRange(d, selStart, selEnd);
    int pos = Clamp(selStart);
    for (char32_t c : Decode(text)) {
        // Skipped characters use up no position, so "12-34" pasted at 0 fills all four.
        if (c < U'0' || c > U'9') continue;
        if (pos >= TMaskEdit::Positions) break;
        d[pos++] = c;
    }
    return {Encode(d), pos};
}

} // namespace mask

// ---- Components.

void TControl::SetEnabled(bool value) {
    enabled_ = value;
    if (peer_) peer_->SetEnabled(value);
}

void TControl::SetHint(const std::string& value) {
    hint_ = value;
    if (peer_) peer_->SetHint(value);
}

// The space appears only between two non-empty parts: the label "Date" with NamePart "month" gives
// "Date month", and either part alone stands without it.
std::string TControl::AccessibleName() const {
    std::string name = LabeledBy ? LabeledBy->Caption() : std::string();
    if (!NamePart.empty()) name += (name.empty() ? "" : " ") + NamePart;
    return name;
}

void TLabel::SetCaption(const std::string& value) {
    // An unchanged caption returns early, which spares the peer a needless update.
    if (value == caption_) return;
    caption_ = value;
    if (peer_) peer_->SetCaption(value);
}

void TComboBox::SetItems(const std::vector<std::string>& items) {
    items_ = items;
    // The old index could point at a different item or past the end of the new list, so the
    // selection is dropped.
    itemIndex_ = -1;
    if (peer_) peer_->SetItems(items_);
}

int TComboBox::ItemIndex() const { return peer_ ? peer_->ItemIndex() : itemIndex_; }

void TComboBox::SetItemIndex(int index) {
    // The index is checked against items_, so the items must be set before the selection. Anything
    // out of range becomes -1, which lets Text index the list without a further check.
    itemIndex_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
    if (peer_) peer_->SetItemIndex(itemIndex_);
}

std::string TComboBox::Text() const {
    if (peer_) return peer_->Text();
    return itemIndex_ >= 0 ? items_[itemIndex_] : std::string();
}

std::string TMaskEdit::DisplayText() const { return peer_ ? mask::Display(peer_->Text()) : display_; }

// The peer's text passes through mask::Display first, so the result has four characters whatever
// the native field returns.
std::string TMaskEdit::Text() const { return peer_ ? mask::Read(mask::Display(peer_->Text())) : mask::Read(display_); }

void TMaskEdit::SetText(const std::string& value) {
    display_ = mask::Display(value);
    if (peer_) peer_->SetText(display_);
}

void TCheckBox::SetCaption(const std::string& value) {
    if (value == caption_) return;
    caption_ = value;
    if (peer_) peer_->SetCaption(value);
}

bool TCheckBox::Checked() const { return peer_ ? peer_->Checked() : checked_; }

void TCheckBox::SetChecked(bool value) {
    checked_ = value;
    if (peer_) peer_->SetChecked(value);
}

void TSpeedButton::SetCaption(const std::string& value) {
    caption_ = value;
    if (peer_) peer_->SetCaption(value);
}

void TSpeedButton::Click() { DispatchEvent(OnClick, this); }

void TMenuItem::SetCaption(const std::string& value) {
    if (value == caption_) return;
    caption_ = value;
    if (peer_) peer_->SetCaption(value);
}

void TMenuItem::SetChecked(bool value) {
    checked_ = value;
    if (peer_) peer_->SetChecked(value);
}

void TMenuItem::Click() {
    // The mark flips before the handler runs, so OnClick already reads the new state from Checked.
    if (AutoCheck) SetChecked(!checked_);
    DispatchEvent(OnClick, this);
}

// Marks the first letter or digit of each caption that no earlier caption was given here. "Open"
// and "Options" become "&Open" and "O&ptions". The used letters last for one call, so each menu
// level needs its own call. A caption with no free character stays unmarked.
std::vector<std::string> AutoHotkeys(const std::vector<std::string>& captions) {
    std::vector<std::string> out;
    std::string used;
    for (const std::string& caption : captions) {
        if (caption == "-" || caption.find('&') != std::string::npos) {
            out.push_back(caption);
            continue;
        }
        std::string result = caption;
        for (size_t i = 0; i < caption.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(caption[i]);
            // Bytes from 0x80 up belong to multi-byte UTF-8 characters; an "&" among them would
            // split a character.
            if (c >= 0x80 || !std::isalnum(c)) continue;
            char up = static_cast<char>(std::toupper(c));
            if (used.find(up) != std::string::npos) continue;
            used.push_back(up);
            result.insert(i, 1, '&');
            break;
        }
        out.push_back(result);
    }
    return out;
}

// ---- The form.

TForm::~TForm() {
    // Peers go before the window they live in.
    for (auto& c : components_) c->DetachPeer();
}

// Names are compared exactly, case included. The form keeps ownership of the result.
TComponent* TForm::FindComponent(const std::string& name) const {
    for (const auto& c : components_)
        if (c->Name == name) return c.get();
    return nullptr;
}

namespace {

std::unique_ptr<TComponent> Make(TForm* form, const ComponentDesc& d) {
    switch (d.Kind) {
    case TComponentKind::Panel: return std::make_unique<TPanel>(form, d.Name);
    case TComponentKind::Label: return std::make_unique<TLabel>(form, d.Name);
    case TComponentKind::ComboBox: return std::make_unique<TComboBox>(form, d.Name);
    case TComponentKind::MaskEdit: return std::make_unique<TMaskEdit>(form, d.Name);
    case TComponentKind::CheckBox: return std::make_unique<TCheckBox>(form, d.Name);
    case TComponentKind::SpeedButton: return std::make_unique<TSpeedButton>(form, d.Name);
    case TComponentKind::MainMenu: return std::make_unique<TMainMenu>(form, d.Name);
    case TComponentKind::MenuItem: return std::make_unique<TMenuItem>(form, d.Name);
    case TComponentKind::Form: break;
    }
    throw std::logic_error(std::string("unknown component kind for ") + d.Name);
}

} // namespace

// Builds the components in the order of the description. Parent and LabeledBy are looked up on
// this form, so a parent or label must be listed before whatever refers to it, or a logic_error is
// raised. OnCreate and OnShow are only bound here, not run.
void TForm::Load(const FormDesc& desc) {
    Caption = desc.Caption;
    ClientWidth = desc.ClientWidth;
    ClientHeight = desc.ClientHeight;
    Font = desc.Font;
    // A missing handler becomes an empty event, which DispatchEvent ignores.
    auto bind = [&](const THandler& handler) { return handler ? handler(*this) : TNotifyEvent(); };
    OnCreate = bind(desc.OnCreate);
    OnShow = bind(desc.OnShow);

    for (const ComponentDesc& d : desc.Components) {
        auto component = Make(this, d);
        TComponent* parent = d.Parent ? d.Parent(*this) : nullptr;
        if (d.Parent && !parent) throw std::logic_error(std::string("parent not yet built for ") + d.Name);
        d.Bind(*this, *component);

        if (auto* item = dynamic_cast<TMenuItem*>(component.get())) {
            item->SetCaption(d.Caption);
            item->ShortCut = d.ShortCut;
            item->AutoCheck = d.AutoCheck;
            item->OnClick = bind(d.OnClick);
            // The menus keep plain pointers in the order of the description; ownership goes to
            // components_ below.
            if (auto* menu = dynamic_cast<TMainMenu*>(parent)) {
                menu->Items.push_back(item);
            } else if (auto* up = dynamic_cast<TMenuItem*>(parent)) {
                item->ParentItem = up;
                up->Items.push_back(item);
            } else {
                throw std::logic_error(std::string("menu item without menu: ") + d.Name);
            }
        } else if (auto* menu = dynamic_cast<TMainMenu*>(component.get())) {
            // The first main menu listed becomes the form's menu; later ones do not replace it.
            if (!Menu) Menu = menu;
        } else if (auto* control = dynamic_cast<TControl*>(component.get())) {
            control->Parent = dynamic_cast<TControl*>(parent);
            control->Left = d.Left;
            control->Top = d.Top;
            control->Width = d.Width;
            control->Height = d.Height;
            control->TabOrder = d.TabOrder;
            control->Cursor = d.Cursor;
            // A control without a font of its own copies the form's, which is why Font is set
            // before this loop.
            control->ParentFont = d.Font == nullptr;
            control->Font = d.Font ? *d.Font : Font;
            control->SetEnabled(d.Enabled);
            control->SetHint(d.Hint);
            control->ShowHint = *d.Hint != '\0';
            control->NamePart = d.NamePart;
            if (d.LabeledBy) {
                // The cast also yields null for a component that is not a label, so that mistake
                // raises the same error.
                control->LabeledBy = dynamic_cast<TLabel*>(d.LabeledBy(*this));
                if (!control->LabeledBy)
                    throw std::logic_error(std::string("label not yet built for ") + d.Name);
            }
            if (auto* l = dynamic_cast<TLabel*>(control)) l->SetCaption(d.Caption);
            if (auto* c = dynamic_cast<TCheckBox*>(control)) c->SetCaption(d.Caption);
            if (auto* b = dynamic_cast<TSpeedButton*>(control)) {
                b->SetCaption(d.Caption);
                b->OnClick = bind(d.OnClick);
            }
            if (auto* c = dynamic_cast<TComboBox*>(control)) c->SetItems(d.Items);
            // For a mask edit the description's caption is the initial text; an empty one shows
            // "____".
            if (auto* m = dynamic_cast<TMaskEdit*>(control)) m->SetText(d.Caption);
        }
        // Moving the owner does not move the component, so pointers taken to it above stay valid.
        components_.push_back(std::move(component));
    }
}

void TForm::Close() {
    // Set before the platform call, so code that runs during CloseWindow already finds the form
    // closed.
    closed_ = true;
    GetPlatform().CloseWindow(*this);
}

void TForm::DoShow() { DispatchEvent(OnShow, this); }

// ---- Application and platform.

namespace {
// Not owned: whoever calls SetPlatform must keep the platform alive while it is in use.
Platform* currentPlatform = nullptr;
TApplication theApplication;
} // namespace

TApplication* Application = &theApplication;

void SetPlatform(Platform* platform) { currentPlatform = platform; }

Platform& GetPlatform() {
    if (!currentPlatform) throw std::logic_error("no platform set");
    return *currentPlatform;
}

void ShowMessage(const std::string& text) { GetPlatform().ShowMessage(text); }

void TApplication::Adopt(TForm& form) {
    // The first form adopted becomes the main form, the one Run hands to the platform. Its window
    // is requested before OnCreate is dispatched.
    if (!MainForm) MainForm = &form;
    GetPlatform().CreateWindowFor(form);
    // An error in the creation handler is shown, and the window still comes up.
    DispatchEvent(form.OnCreate, &form);
}

void TApplication::Run() {
    if (MainForm) GetPlatform().Run(*MainForm);
}

void TApplication::HandleException(const std::exception& e) {
    GetPlatform().ShowErrorBox(ErrorBoxText(e.what()));
}

// Exceptions derived from std::exception end here, so the caller carries on after a failed
// handler. With no platform set, showing the error itself raises a logic_error, which does leave
// this function.
void DispatchEvent(const TNotifyEvent& event, TObject* sender) {
    if (!event) return;
    try {
        event(sender);
    } catch (const Exception& e) {
        Application->HandleException(e);
    } catch (const std::exception& e) {
        // Not a framework error, but the user is told all the same.
        Application->HandleException(e);
    }
}

} // namespace vcl
