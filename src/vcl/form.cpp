// The form: builds its components from the window's description.
#include "vcl/form.h"

#include <stdexcept>

#include "vcl/application.h"

namespace vcl {

TForm::~TForm() {
    // Peers go before the window they live in.
    for (auto& c : components_) c->DetachPeer();
}

TComponent* TForm::FindComponent(const std::string& name) const {
    for (const auto& c : components_)
        if (c->Name == name) return c.get();
    return nullptr;
}

void TForm::Load(const FormDesc& desc) {
    Caption = desc.Caption;
    ClientWidth = desc.ClientWidth;
    ClientHeight = desc.ClientHeight;
    Font = desc.Font;
    auto bind = [&](const THandler& handler) { return handler ? handler(*this) : TNotifyEvent(); };
    OnCreate = bind(desc.OnCreate);
    OnShow = bind(desc.OnShow);

    // Context menus may name items described after their control.
    std::vector<std::pair<TControl*, const ComponentDesc*>> popups;
    for (const ComponentDesc& d : desc.Components) {
        auto component = d.Make(d.Name);
        TComponent* parent = d.Parent ? d.Parent(*this) : nullptr;
        if (d.Parent && !parent) throw std::logic_error(std::string("parent not yet built for ") + d.Name);
        d.Bind(*this, *component);

        if (auto* item = dynamic_cast<TMenuItem*>(component.get())) {
            item->SetCaption(d.Caption);
            item->ShortCut = d.ShortCut;
            item->AutoCheck = d.AutoCheck;
            item->OnClick = bind(d.OnClick);
            item->OnPopup = bind(d.OnPopup);
            if (auto* menu = dynamic_cast<TMainMenu*>(parent)) {
                menu->Items.push_back(item);
            } else if (auto* up = dynamic_cast<TMenuItem*>(parent)) {
                item->ParentItem = up;
                up->Items.push_back(item);
            } else {
                throw std::logic_error(std::string("menu item without menu: ") + d.Name);
            }
        } else if (auto* menu = dynamic_cast<TMainMenu*>(component.get())) {
            if (!Menu) Menu = menu;
        } else if (auto* control = dynamic_cast<TControl*>(component.get())) {
            control->Parent = dynamic_cast<TControl*>(parent);
            control->Left = d.Left;
            control->Top = d.Top;
            control->Width = d.Width;
            control->Height = d.Height;
            control->TabOrder = d.TabOrder;
            control->Cursor = d.Cursor;
            control->ParentFont = d.Font == nullptr;
            control->Font = d.Font ? *d.Font : Font;
            control->SetEnabled(d.Enabled);
            control->SetHint(d.Hint);
            control->ShowHint = *d.Hint != '\0';
            control->NamePart = d.NamePart;
            if (d.PopupMenu) popups.emplace_back(control, &d);
            if (d.LabeledBy) {
                control->LabeledBy = dynamic_cast<TLabel*>(d.LabeledBy(*this));
                if (!control->LabeledBy) throw std::logic_error(std::string("label not yet built for ") + d.Name);
            }
            if (auto* l = dynamic_cast<TLabel*>(control)) l->SetCaption(d.Caption);
            if (auto* c = dynamic_cast<TCheckBox*>(control)) c->SetCaption(d.Caption);
            if (auto* b = dynamic_cast<TSpeedButton*>(control)) {
                b->SetCaption(d.Caption);
                b->OnClick = bind(d.OnClick);
            }
            if (auto* c = dynamic_cast<TComboBox*>(control)) c->SetItems(d.Items);
            if (auto* m = dynamic_cast<TMaskEdit*>(control)) m->SetText(d.Caption);
        }
        components_.push_back(std::move(component));
    }
    for (auto [control, d] : popups) {
        control->PopupMenu = dynamic_cast<TMenuItem*>(d->PopupMenu(*this));
        if (!control->PopupMenu) throw std::logic_error(std::string("context menu not built for ") + d->Name);
    }
}

void TForm::Close() {
    closed_ = true;
    GetPlatform().CloseWindow(*this);
}

void TForm::DoShow() { DispatchEvent(OnShow, this); }

} // namespace vcl
