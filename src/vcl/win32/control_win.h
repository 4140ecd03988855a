// The native controls behind the framework's components: the base all kinds
// share; one class per kind, each in its own file (combobox_win.cpp, ...).
// Each is made from its component's state when the form gets its window;
// from then on setters reach the control and reads of what the user can
// change ask it. Changes made from code never count as the user's.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "vcl/vcl.h"
#include "vcl/win32/window_win.h"

namespace vcl::win32 {

class FormWindow;

class ControlPeer : public Window, public Peer {
public:
    ControlPeer(TControl& control, FormWindow& form);
    ~ControlPeer() override;

    TControl& Control() const { return control_; }
    // Font, place and size at the form's current resolution.
    virtual void Layout();
    // Work a control leaves until the window first shows; done just before.
    virtual void BeforeShow() {}

    // What screen readers announce: the name of the label that names the control.
    std::wstring AccessibleName() const;

    void SetHint(const std::string& text) override;
    void SetEnabled(bool enabled) override;

private:
    bool Guard(const std::function<void()>& paint, HDC dc);

protected:
    // The last step of every constructor, once the window exists.
    void Created();
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    bool OnParentNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // The control's font; controls whose text must fit their room override it.
    virtual HFONT Font() const;
    void SetFont();
    int Scale(int value) const;
    // The control's place at the form's resolution, with the given size: for
    // creating it there, so that no layout has to follow.
    RECT Bounds(int width, int height) const;
    RECT Bounds() const { return Bounds(Scale(control_.Width), Scale(control_.Height)); }
    void Place(int width, int height);
    // For windows that paint themselves whole: no background erase, and
    // WM_PAINT and WM_PRINTCLIENT (through which themed children draw their
    // parent) both draw with paint. True if msg was one of them.
    bool SelfPainted(UINT msg, WPARAM wParam, const std::function<void(HDC)>& paint, LRESULT& result);

    // Marks changes made from code, so that the control's notifications are
    // not taken for the user's.
    class FromCode {
    public:
        explicit FromCode(ControlPeer& peer) : peer_(peer), was_(peer.fromCode_) { peer_.fromCode_ = true; }
        ~FromCode() { peer_.fromCode_ = was_; }
        FromCode(const FromCode&) = delete;
        FromCode& operator=(const FromCode&) = delete;

    private:
        ControlPeer& peer_;
        bool was_;
    };
    bool fromCode_ = false;
    bool paintFailed_ = false;

    TControl& control_;
    FormWindow& form_;
};

// Called before every paint of a self-painted control when set. Only the
// test build of the program sets it, to make painting fail.
using PaintHook = void (*)(HWND);
PaintHook& PaintHookForTests();

// Makes the native control for one component; its control id is id. Each
// kind's own maker lives in the file of that kind.
std::unique_ptr<ControlPeer> MakeControlPeer(TControl& control, FormWindow& form, HWND parent, int id);
std::unique_ptr<ControlPeer> MakePanelPeer(TPanel& control, FormWindow& form, HWND parent, int id);
std::unique_ptr<ControlPeer> MakeLabelPeer(TLabel& control, FormWindow& form, HWND parent, int id);
std::unique_ptr<ControlPeer> MakeComboBoxPeer(TComboBox& control, FormWindow& form, HWND parent, int id);
std::unique_ptr<ControlPeer> MakeMaskEditPeer(TMaskEdit& control, FormWindow& form, HWND parent, int id);
std::unique_ptr<ControlPeer> MakeCheckBoxPeer(TCheckBox& control, FormWindow& form, HWND parent, int id);
std::unique_ptr<ControlPeer> MakeSpeedButtonPeer(TSpeedButton& control, FormWindow& form, HWND parent, int id);

} // namespace vcl::win32
