// The form: builds its components from the window's description.
#include "vcl/form.h"

#include "base/errors.h"

#include "vcl/application.h"

namespace vcl {

// Builds a form's components from a constant description and wires them up. Load copies the form's
// own settings, then LoadComponent takes the entries in turn: Make creates the object, Set stores
// its pointer in the form's member, and LoadMenuItem or LoadControl fills it in. Later entries
// find parents and labels by reading those members with Get, so the order of entries matters;
// context menus are linked in a second pass. components_ owns the objects, and the members only
// point to them.
std::unique_ptr<TComponent> TMember::Make(const std::string& name) const {
    switch (kind_) {
    case K::Panel:
        return std::make_unique<TPanel>(name);
    case K::Label:
        return std::make_unique<TLabel>(name);
    case K::ComboBox:
        return std::make_unique<TComboBox>(name);
    case K::MaskEdit:
        return std::make_unique<TMaskEdit>(name);
    case K::CheckBox:
        return std::make_unique<TCheckBox>(name);
    case K::SpeedButton:
        return std::make_unique<TSpeedButton>(name);
    case K::MainMenu:
        return std::make_unique<TMainMenu>(name);
    case K::MenuItem:
        return std::make_unique<TMenuItem>(name);
    case K::Form:
        break;
    }
    throw base::InternalError("a component without a member: " + name);
}

// kind_ tells which union member is active and which type the unchecked cast assumes, so c must be
// of the kind that Make creates for this same TMember.
void TMember::Set(TForm& form, TComponent& c) const {
    switch (kind_) {
    case K::Panel:
        form.*panel_ = &static_cast<TPanel&>(c);
        break;
    case K::Label:
        form.*label_ = &static_cast<TLabel&>(c);
        break;
    case K::ComboBox:
        form.*combo_ = &static_cast<TComboBox&>(c);
        break;
    case K::MaskEdit:
        form.*mask_ = &static_cast<TMaskEdit&>(c);
        break;
    case K::CheckBox:
        form.*check_ = &static_cast<TCheckBox&>(c);
        break;
    case K::SpeedButton:
        form.*button_ = &static_cast<TSpeedButton&>(c);
        break;
    case K::MainMenu:
        form.*menu_ = &static_cast<TMainMenu&>(c);
        break;
    case K::MenuItem:
        form.*item_ = &static_cast<TMenuItem&>(c);
        break;
    case K::Form:
        break;
    }
}

// An empty TMember gives null just as an unbuilt component does; callers test the TMember itself
// first to tell the two apart.
TComponent* TMember::Get(const TForm& form) const {
    switch (kind_) {
    case K::Panel:
        return form.*panel_;
    case K::Label:
        return form.*label_;
    case K::ComboBox:
        return form.*combo_;
    case K::MaskEdit:
        return form.*mask_;
    case K::CheckBox:
        return form.*check_;
    case K::SpeedButton:
        return form.*button_;
    case K::MainMenu:
        return form.*menu_;
    case K::MenuItem:
        return form.*item_;
    case K::Form:
        break;
    }
    return nullptr;
}

namespace {

TFont FontOf(const TFontDesc& d) { return TFont{d.Name, d.Height, d.Bold, d.Color, d.AnsiCharset}; }

[[noreturn]] void NotBuilt(const char* what, const char* name) {
    throw base::InternalError(std::string(what) + " not yet built for " + name);
}

} // namespace

TForm::~TForm() {
    // Peers go before the window they live in.
    for (auto& c : components_) c->DetachPeer();
}

TComponent* TForm::FindComponent(const std::string& name) const {
    for (const auto& c : components_)
        if (c->Name == name) return c.get();
    return nullptr;
}

// The closure keeps this form's address, so the form must outlive the event and stay where it is.
// A null handler gives an empty event.
TNotifyEvent TForm::Bound(THandler handler) {
    if (!handler) return {};
    return [this, handler](TObject* sender) { handler(*this, sender); };
}

void TForm::Load(const FormDesc& desc) {
    Caption = desc.Caption;
    ClientWidth = desc.ClientWidth;
    ClientHeight = desc.ClientHeight;
    // Set before the components are built, because LoadControl copies it into controls that name
    // no font.
    Font = FontOf(desc.Font);
    OnCreate = Bound(desc.OnCreate);
    OnShow = Bound(desc.OnShow);
    for (const ComponentDesc& d : desc.Components) LoadComponent(d);
    // Context menus may name items described after their control.
    for (const ComponentDesc& d : desc.Components) {
        if (!d.PopupMenu) continue;
        // Neither cast is checked: an entry with a PopupMenu must describe a control, and the
        // PopupMenu must name a menu item's member.
        auto* control = static_cast<TControl*>(d.Member.Get(*this));
        control->PopupMenu = static_cast<TMenuItem*>(d.PopupMenu.Get(*this));
        if (!control->PopupMenu) NotBuilt("context menu", d.Name);
    }
}

void TForm::LoadComponent(const ComponentDesc& d) {
    auto component = d.Member.Make(d.Name);
    // Read before Set below, so an entry that names itself as parent counts as not built, like one
    // whose parent comes later.
    TComponent* parent = d.Parent ? d.Parent.Get(*this) : nullptr;
    if (d.Parent && !parent) NotBuilt("parent", d.Name);
    d.Member.Set(*this, *component);
    if (auto* item = dynamic_cast<TMenuItem*>(component.get())) {
        LoadMenuItem(*item, d, parent);
    } else if (auto* menu = dynamic_cast<TMainMenu*>(component.get())) {
        // The first main menu becomes the form's; a later one is still built and owned.
        if (!Menu) Menu = menu;
    } else if (auto* control = dynamic_cast<TControl*>(component.get())) {
        LoadControl(*control, d, parent);
    }
    // Moving the unique_ptr does not move the component, so the pointers already handed to
    // members, parents and menus stay valid.
    components_.push_back(std::move(component));
}

void TForm::LoadMenuItem(TMenuItem& item, const ComponentDesc& d, TComponent* parent) {
    item.SetCaption(d.Caption);
    item.ShortCut = d.ShortCut;
    item.AutoCheck = d.AutoCheck;
    item.OnClick = Bound(d.OnClick);
    item.OnPopup = Bound(d.OnPopup);
    if (auto* menu = dynamic_cast<TMainMenu*>(parent)) {
        menu->Items.push_back(&item);
    } else if (auto* up = dynamic_cast<TMenuItem*>(parent)) {
        item.ParentItem = up;
        up->Items.push_back(&item);
    } else {
        // A top-level item ends here too, since dynamic_cast of a null parent gives null.
        throw base::InternalError(std::string("menu item without menu: ") + d.Name);
    }
}

void TForm::LoadControl(TControl& control, const ComponentDesc& d, TComponent* parent) {
    control.Parent = dynamic_cast<TControl*>(parent);
    control.Left = d.Left;
    control.Top = d.Top;
    control.Width = d.Width;
    control.Height = d.Height;
    control.TabOrder = d.TabOrder;
    control.Cursor = d.Cursor;
    control.ParentFont = d.Font == nullptr;
    control.Font = d.Font ? FontOf(*d.Font) : Font;
    control.SetEnabled(d.Enabled);
    control.SetHint(d.Hint);
    control.ShowHint = *d.Hint != '\0';
    control.NamePart = d.NamePart;
    if (d.LabeledBy) {
        // Unlike a context menu, the label must be described before its control: it is looked up
        // at once.
        control.LabeledBy = dynamic_cast<TLabel*>(d.LabeledBy.Get(*this));
        if (!control.LabeledBy) NotBuilt("label", d.Name);
    }
    if (auto* l = dynamic_cast<TLabel*>(&control)) l->SetCaption(d.Caption);
    if (auto* c = dynamic_cast<TCheckBox*>(&control)) c->SetCaption(d.Caption);
    if (auto* b = dynamic_cast<TSpeedButton*>(&control)) {
        b->SetCaption(d.Caption);
        b->OnClick = Bound(d.OnClick);
    }
    if (auto* c = dynamic_cast<TComboBox*>(&control)) c->SetItems({d.Items.begin(), d.Items.end()});
    // The caption serves as the field's first value: "800" is displayed as "800_".
    if (auto* m = dynamic_cast<TMaskEdit*>(&control)) m->SetText(d.Caption);
}

void TForm::Close() {
    // Set before the platform call, so code that runs during the native close already sees
    // Closed() as true.
    closed_ = true;
    GetPlatform().CloseWindow(*this);
}

void TForm::DoShow() { DispatchEvent(OnShow, this); }

} // namespace vcl
