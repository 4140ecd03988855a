// The form and the window's description from which it builds its components.
#pragma once
#include "vcl/vcl.h"

namespace vcl {

class TForm;

// Where a built component is kept (the form's member for it), the parent a
// component is placed in, and an event's handler: all bound by member, so
// that a wrong name or kind does not compile.
using TBinder = std::function<void(TForm& form, TComponent& component)>;
using TGetter = std::function<TComponent*(const TForm& form)>;
using THandler = std::function<TNotifyEvent(TForm& form)>;

template <class F, class T> TBinder BindTo(T* F::*member) {
    return [member](TForm& form, TComponent& c) { static_cast<F&>(form).*member = &static_cast<T&>(c); };
}

template <class F, class T> TGetter GetFrom(T* F::*member) {
    return [member](const TForm& form) -> TComponent* { return static_cast<const F&>(form).*member; };
}

template <class F> THandler Handler(void (F::*handler)(TObject*)) {
    return [handler](TForm& form) -> TNotifyEvent {
        F* f = &static_cast<F&>(form);
        return [f, handler](TObject* sender) { (f->*handler)(sender); };
    };
}

// Makes the component that a description names, of the kind it was described with.
using TMaker = std::unique_ptr<TComponent> (*)(const char* name);

struct ComponentDesc {
    TMaker Make;
    const char* Name; // as a person or a test knows the component
    TBinder Bind;
    TGetter Parent = {}; // a control's parent control or a menu item's parent item; empty for top level
    int Left = 0, Top = 0, Width = 0, Height = 0;
    const char* Caption = "";
    std::vector<std::string> Items = {};
    const char* Hint = "";
    int TabOrder = -1;
    TGetter LabeledBy = {};    // an input control: the label that names it
    const char* NamePart = ""; // added to that label's caption in the control's name
    bool Enabled = true;
    const TFont* Font = nullptr; // null: the form's font
    TCursor Cursor = TCursor::crDefault;
    TShortCut ShortCut = 0;
    bool AutoCheck = false;
    THandler OnClick = {};
    THandler OnPopup = {};  // a menu item whose sub-menu is made when it opens
    TGetter PopupMenu = {}; // a control's context menu: that item's sub-menu; may come later
};

// A component of kind T kept in member, named name.
template <class F, class T> ComponentDesc Describe(T* F::*member, const char* name) {
    TMaker make = [](const char* n) -> std::unique_ptr<TComponent> { return std::make_unique<T>(n); };
    ComponentDesc d{make, name, BindTo(member)};
    return d;
}

struct FormDesc {
    const char* Name;
    const char* Caption;
    int ClientWidth, ClientHeight;
    TFont Font;
    THandler OnCreate;
    THandler OnShow;
    std::vector<ComponentDesc> Components; // in creation order, parents first
};

class TForm : public TComponent {
public:
    explicit TForm(const std::string& name) : TComponent(name) {}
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

    // Builds the components from a description, keeps each in its member and
    // binds its events; a parent described after its child is a programming
    // error (std::logic_error).
    void Load(const FormDesc& desc);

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

} // namespace vcl
