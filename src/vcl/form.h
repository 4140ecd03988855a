// The form and the window's description from which it builds its components.
#pragma once
#include <span>

#include "vcl/vcl.h"

namespace vcl {

class TForm;

// A member of the form that keeps a built component: a plain member pointer
// of the component's own kind, so that a wrong name or kind does not compile.
// It is kept as a member of TForm (the form class derives from it), which
// lets the framework read a description without knowing the form's class.
class TMember {
public:
    constexpr TMember() : panel_(nullptr) {}
    template <class F> constexpr TMember(TPanel* F::*m) : kind_(K::Panel), panel_(Up(m)) {}
    template <class F> constexpr TMember(TLabel* F::*m) : kind_(K::Label), label_(Up(m)) {}
    template <class F> constexpr TMember(TComboBox* F::*m) : kind_(K::ComboBox), combo_(Up(m)) {}
    template <class F> constexpr TMember(TMaskEdit* F::*m) : kind_(K::MaskEdit), mask_(Up(m)) {}
    template <class F> constexpr TMember(TCheckBox* F::*m) : kind_(K::CheckBox), check_(Up(m)) {}
    template <class F> constexpr TMember(TSpeedButton* F::*m) : kind_(K::SpeedButton), button_(Up(m)) {}
    template <class F> constexpr TMember(TMainMenu* F::*m) : kind_(K::MainMenu), menu_(Up(m)) {}
    template <class F> constexpr TMember(TMenuItem* F::*m) : kind_(K::MenuItem), item_(Up(m)) {}

    explicit operator bool() const { return kind_ != K::Form; }
    // A new component of the member's kind.
    std::unique_ptr<TComponent> Make(const std::string& name) const;
    // Keeps component, made by Make, in the member.
    void Set(TForm& form, TComponent& component) const;
    // What the member holds; null before it is built.
    TComponent* Get(const TForm& form) const;

private:
    using K = TComponentKind;
    template <class T, class F> static constexpr T* TForm::*Up(T* F::*m) { return static_cast<T * TForm::*>(m); }

    K kind_ = K::Form; // Form: no member
    union {
        TPanel* TForm::*panel_;
        TLabel* TForm::*label_;
        TComboBox* TForm::*combo_;
        TMaskEdit* TForm::*mask_;
        TCheckBox* TForm::*check_;
        TSpeedButton* TForm::*button_;
        TMainMenu* TForm::*menu_;
        TMenuItem* TForm::*item_;
    };
};

// An event's handler: On<&TForm1::AktuClick> calls that member function of the
// form. (A member function pointer of the form's class cannot become one of
// TForm in constant data, so each handler gets a small function of its own.)
using THandler = void (*)(TForm& form, TObject* sender);
template <class F> F FormOf(void (F::*)(TObject*));
template <auto Method> void CallHandler(TForm& form, TObject* sender) {
    using F = decltype(FormOf(Method));
    (static_cast<F&>(form).*Method)(sender);
}
template <auto Method> constexpr THandler On = &CallHandler<Method>;

// A font as the description names it.
struct TFontDesc {
    const char* Name;
    int Height;
    bool Bold;
    std::uint32_t Color;
    bool AnsiCharset;
};

struct ComponentDesc {
    TMember Member;      // where the component is kept; its kind is the member's
    const char* Name;    // as a person or a test knows the component
    TMember Parent = {}; // a control's parent control or a menu item's parent item; empty for top level
    short Left = 0, Top = 0, Width = 0, Height = 0;
    short TabOrder = -1;
    bool Enabled = true;
    bool AutoCheck = false;
    TCursor Cursor = TCursor::crDefault;
    TShortCut ShortCut = 0;
    const char* Caption = "";
    std::span<const char* const> Items = {};
    const char* Hint = "";
    TMember LabeledBy = {};          // an input control: the label that names it
    const char* NamePart = "";       // added to that label's caption in the control's name
    const TFontDesc* Font = nullptr; // null: the form's font
    THandler OnClick = nullptr;
    THandler OnPopup = nullptr; // a menu item whose sub-menu is made when it opens
    TMember PopupMenu = {};     // a control's context menu: that item's sub-menu; may come later
};

struct FormDesc {
    const char* Caption;
    int ClientWidth, ClientHeight;
    TFontDesc Font;
    THandler OnCreate;
    THandler OnShow;
    std::span<const ComponentDesc> Components; // in creation order, parents first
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
    // error (base::InternalError).
    void Load(const FormDesc& desc);

    // Closing the main form ends the application.
    void Close();
    bool Closed() const { return closed_; }
    void* Handle() const { return handle_; } // the native window, or null
    void SetHandle(void* handle) { handle_ = handle; }

    // Called by the platform right before the window is first drawn.
    void DoShow();

private:
    TNotifyEvent Bound(THandler handler);
    void LoadComponent(const ComponentDesc& d);
    void LoadMenuItem(TMenuItem& item, const ComponentDesc& d, TComponent* parent);
    void LoadControl(TControl& control, const ComponentDesc& d, TComponent* parent);

    std::vector<std::unique_ptr<TComponent>> components_;
    bool closed_ = false;
    void* handle_ = nullptr;
};

} // namespace vcl
