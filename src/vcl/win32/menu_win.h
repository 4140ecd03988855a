// The form's menu bar, built from the main menu and its items, and the
// accelerator table of the items' shortcuts.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "vcl/form.h"
#include "base/small_map.h"
#include "base/win32/handles_win.h"

namespace vcl::win32 {

// The text of a shortcut as a menu shows it after the caption: "F5", "Strg+S".
std::wstring ShortCutText(TShortCut shortCut);

class MenuBar {
public:
    // Every item's command id is its component's id (ComponentId).
    MenuBar(TMainMenu& menu, const TForm& form);
    ~MenuBar();
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    // Puts the menu bar on the window (null: takes it off again).
    void AttachTo(HWND window);
    HACCEL Accelerators() const { return accelerators_.Get(); }
    // A command from the menu or a shortcut key; false if it is none of ours.
    bool Command(UINT id);
    // A sub-menu opens: one that is made when it opens gets its entries now.
    // False if it is none of those.
    bool InitPopup(HMENU menu);
    // Shows the sub-menu of item as a context menu at a point on the screen,
    // owned by window, and carries out what the user chooses.
    void TrackContextMenu(TMenuItem& item, POINT at, HWND window);

    void CaptionChanged(TMenuItem& item);
    void CheckedChanged(TMenuItem& item, bool checked);
    void EnabledChanged(TMenuItem& item, bool enabled);
    // The hint of the item or made entry that WM_MENUSELECT names (its id,
    // or its place when it opens a sub-menu), and where it is on the screen;
    // empty when it has none.
    std::wstring HintOf(UINT idOrPlace, UINT flags, HMENU menu, RECT& where) const;
    // The item's component is going; its entry stays but does nothing.
    void Forget(TMenuItem& item);
    // The main menu's component is going.
    void ForgetMenu() { mainMenu_ = nullptr; }

    // Gives the main menu and every item its peer.
    static void AttachPeers(const std::shared_ptr<MenuBar>& bar);

private:
    struct Entry {
        HMENU menu = nullptr; // the menu that holds the item
        UINT position = 0;
        UINT id = 0;
    };
    void Fill(HMENU menu, const std::vector<TMenuItem*>& items);
    void FillChoices(HMENU menu, TMenuItem& item);
    // Captions with their accelerator letters and shortcut texts, for one level.
    void UpdateLevel(const std::vector<TMenuItem*>& items);
    // Draws the menu bar again where item is one of its own.
    void DrawBarFor(const TMenuItem* item) const;
    const std::vector<TMenuItem*>& LevelOf(const TMenuItem& item) const;
    // Where the item at place in menu is on the screen.
    bool ItemRect(HMENU menu, UINT place, RECT& where) const;

    TMainMenu* mainMenu_;
    const TForm& form_;
    base::win32::UniqueMenu bar_;
    base::win32::UniqueAccel accelerators_;
    HWND window_ = nullptr;
    base::SmallMap<TMenuItem*, Entry> entries_;
    base::SmallMap<UINT, TMenuItem*> commands_;
    // The sub-menus made when they open, and the item whose entries were made
    // last, in the menu choiceMenu_.
    base::SmallMap<HMENU, TMenuItem*> popups_;
    TMenuItem* choiceOwner_ = nullptr;
    HMENU choiceMenu_ = nullptr;
};

} // namespace vcl::win32
