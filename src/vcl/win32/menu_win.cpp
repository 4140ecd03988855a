/*
 * Builds the native menu bar from the form's menu items and keeps the two in step. The constructor
 * numbers the items, fills the native menus level by level and makes the shortcut table;
 * AttachPeers then hooks up the items, so that later changes reach the bar. entries_ leads from an
 * item to its native place, commands_ from an id back to the item, and popups_ from a native menu
 * to the item that supplies its choices when it opens. The peers share ownership of the bar, so it
 * outlives the last of them.
 */
#include "vcl/win32/menu_win.h"

#include "base/errors.h"
#include <vector>

#include "vcl/win32/form_win.h"
#include "base/win32/text_win.h"

namespace vcl::win32 {

using base::win32::UniqueMenu;
using base::win32::Widen;
namespace {

// A shortcut holds a virtual-key code in its low byte and the modifiers in bits above it: 0x2070
// is Shift with F1 (0x70).
constexpr TShortCut scShift = 0x2000;
// Entries of a sub-menu made when it opens: this id plus their place in it,
// clear of the components' ids.
constexpr UINT kFirstChoiceId = 0x1000;
constexpr TShortCut scAlt = 0x8000;

// The keyboard's own name of a key ("Strg" on a German keyboard), or fallback.
std::wstring KeyName(UINT vk, const wchar_t* fallback) {
    UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    wchar_t name[64] = {};
    int n = scan ? GetKeyNameTextW(static_cast<LONG>(scan << 16), name, 64) : 0;
    std::wstring s(name, n > 0 ? static_cast<size_t>(n) : 0);
    // Some systems name the key after the X keysym ("Control_L"); such a name is no help.
    if (s.empty() || s.find(L'_') != std::wstring::npos) return fallback;
    // A keyboard may report the name in capitals ("STRG"); menus show "Strg".
    for (size_t i = 1; i < s.size(); ++i) s[i] = static_cast<wchar_t>(towlower(s[i]));
    return s;
}

// Separators, check marks and sub-menus of one item.
MENUITEMINFOW ItemInfo(const TMenuItem& item, UINT id, const std::wstring& text) {
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_ID;
    mii.wID = id;
    if (item.IsSeparator()) {
        mii.fType = MFT_SEPARATOR;
        return mii;
    }
    mii.fMask |= MIIM_STRING | MIIM_STATE;
    mii.fType = MFT_STRING;
    mii.fState = (item.Checked() ? MFS_CHECKED : MFS_UNCHECKED) | (item.Enabled() ? MFS_ENABLED : MFS_DISABLED);
    // Only the pointer is stored, so text must live until the structure has been used.
    mii.dwTypeData = const_cast<wchar_t*>(text.c_str());
    return mii;
}

class MenuPeer : public Peer {
public:
    explicit MenuPeer(std::shared_ptr<MenuBar> bar) : bar_(std::move(bar)) {}
    ~MenuPeer() override { bar_->ForgetMenu(); }

private:
    std::shared_ptr<MenuBar> bar_;
};

class MenuItemPeer : public Peer {
public:
    MenuItemPeer(std::shared_ptr<MenuBar> bar, TMenuItem& item) : bar_(std::move(bar)), item_(item) {}
    // Forget uses only the item's address, none of its members, so it can run while the item is
    // being destroyed.
    ~MenuItemPeer() override { bar_->Forget(item_); }
    // The new caption is read back from the item, which must hold it already, because the whole
    // level's texts are made again.
    void SetCaption(const std::string&) override { bar_->CaptionChanged(item_); }
    void SetChecked(bool checked) override { bar_->CheckedChanged(item_, checked); }
    void SetEnabled(bool enabled) override { bar_->EnabledChanged(item_, enabled); }

private:
    std::shared_ptr<MenuBar> bar_;
    TMenuItem& item_;
};

} // namespace

std::wstring ShortCutText(TShortCut shortCut) {
    if (shortCut == 0) return {};
    std::wstring text;
    if (shortCut & scShift) text += KeyName(VK_SHIFT, L"Shift") + L"+";
    if (shortCut & scCtrl) text += KeyName(VK_CONTROL, L"Ctrl") + L"+";
    if (shortCut & scAlt) text += KeyName(VK_MENU, L"Alt") + L"+";
    UINT vk = static_cast<UINT>(shortCut & 0xFF);
    if (vk >= VK_F1 && vk <= VK_F24) {
        // VK_F1 is 0x70, so key 0x74 gives 0x74 - 0x70 + 1 = 5, shown as "F5".
        text += L"F" + Widen(IntToStr(static_cast<int>(vk - VK_F1 + 1)));
    } else if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
        text += static_cast<wchar_t>(vk);
    } else {
        text += KeyName(vk, L"?");
    }
    return text;
}

MenuBar::MenuBar(TMainMenu& menu, const TForm& form) : mainMenu_(&menu), form_(form), bar_(CreateMenu()) {
    if (!bar_) throw base::InternalError("CreateMenu failed");
    const auto& components = form.Components();
    for (size_t i = 0; i < components.size(); ++i) {
        if (auto* item = dynamic_cast<TMenuItem*>(components[i].get())) {
            // An id is 100 plus the index, so it stays below kFirstChoiceId (4096) up to index
            // 3995; beyond that Command would take it for a choice.
            UINT id = static_cast<UINT>(ComponentId(i));
            entries_[item].id = id;
            commands_[id] = item;
        }
    }
    Fill(bar_.Get(), menu.Items);

    std::vector<ACCEL> keys;
    for (const auto& [item, entry] : entries_) {
        if (item->ShortCut == 0) continue;
        ACCEL a{};
        a.fVirt = FVIRTKEY;
        if (item->ShortCut & scShift) a.fVirt |= FSHIFT;
        if (item->ShortCut & scCtrl) a.fVirt |= FCONTROL;
        if (item->ShortCut & scAlt) a.fVirt |= FALT;
        a.key = static_cast<WORD>(item->ShortCut & 0xFF);
        a.cmd = static_cast<WORD>(entry.id);
        keys.push_back(a);
    }
    if (!keys.empty()) accelerators_.Reset(CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size())));
}

MenuBar::~MenuBar() {
    // A window destroys the menu it carries; this one is ours to destroy.
    if (window_ && IsWindow(window_) && GetMenu(window_) == bar_.Get()) SetMenu(window_, nullptr);
}

void MenuBar::Fill(HMENU menu, const std::vector<TMenuItem*>& items) {
    std::vector<std::string> captions;
    for (const TMenuItem* item : items) captions.push_back(item->Caption());
    std::vector<std::string> hot = AutoHotkeys(captions);
    for (size_t i = 0; i < items.size(); ++i) {
        TMenuItem* item = items[i];
        // The reference is used again after the recursive Fill, which adds no entries as long as
        // every item is among the form's components, entered by the constructor.
        Entry& entry = entries_[item];
        entry.menu = menu;
        entry.position = static_cast<UINT>(i);
        std::wstring text = Widen(hot[i]);
        if (item->ShortCut) text += L"\t" + ShortCutText(item->ShortCut);
        MENUITEMINFOW mii = ItemInfo(*item, entry.id, text);
        // Owns the sub-menu until it is inserted, so an exception on the way destroys it.
        UniqueMenu sub;
        if (item->HasSubMenu()) {
            sub.Reset(CreatePopupMenu());
            if (!sub) throw base::InternalError("CreatePopupMenu failed");
            if (item->OnPopup) popups_[sub.Get()] = item;
            Fill(sub.Get(), item->Items);
            mii.fMask |= MIIM_SUBMENU;
            mii.hSubMenu = sub.Get();
        }
        if (!InsertMenuItemW(menu, entry.position, TRUE, &mii)) throw base::InternalError("InsertMenuItem failed");
        sub.Release(); // now destroyed with the menu that holds it
    }
}

const std::vector<TMenuItem*>& MenuBar::LevelOf(const TMenuItem& item) const {
    static const std::vector<TMenuItem*> none;
    if (item.ParentItem) return item.ParentItem->Items;
    return mainMenu_ ? mainMenu_->Items : none;
}

// Makes the texts of a whole level again, as AutoHotkeys takes its captions together and a new one
// may change what its neighbours get. Ids, check marks and sub-menus stay, since only MIIM_STRING
// is set.
void MenuBar::UpdateLevel(const std::vector<TMenuItem*>& items) {
    std::vector<std::string> captions;
    for (const TMenuItem* item : items) captions.push_back(item->Caption());
    std::vector<std::string> hot = AutoHotkeys(captions);
    for (size_t i = 0; i < items.size(); ++i) {
        const Entry* entry = entries_.Find(items[i]);
        if (!entry || items[i]->IsSeparator()) continue;
        std::wstring text = Widen(hot[i]);
        if (items[i]->ShortCut) text += L"\t" + ShortCutText(items[i]->ShortCut);
        MENUITEMINFOW mii{};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_STRING;
        mii.dwTypeData = text.data();
        SetMenuItemInfoW(entry->menu, entry->position, TRUE, &mii);
    }
    DrawBarFor(items.empty() ? nullptr : items[0]);
}

void MenuBar::DrawBarFor(const TMenuItem* item) const {
    // Only the bar's own items are drawn with the window (and drawing the
    // bar again lays out the window's frame: a few ms under Wine); a
    // sub-menu's items are drawn when it opens.
    if (window_ && item && !item->ParentItem) DrawMenuBar(window_);
}

void MenuBar::AttachTo(HWND window) {
    // Taken off the old window first, which would otherwise destroy the menu along with itself.
    // The checks skip a window that is gone or carries another menu; a null window only detaches.
    if (window_ && IsWindow(window_) && GetMenu(window_) == bar_.Get()) SetMenu(window_, nullptr);
    window_ = window;
    if (window_) SetMenu(window_, bar_.Get());
}

// Runs what an id stands for, and returns false when the id is no command of this menu. From
// 0x1000 up it is a place among the choices last filled: 0x1002 calls Choose with 2.
bool MenuBar::Command(UINT id) {
    if (id >= kFirstChoiceId) {
        if (!choiceOwner_) return false;
        choiceOwner_->Choose(id - kFirstChoiceId);
        return true;
    }
    TMenuItem* const* item = commands_.Find(id);
    if (!item || !*item || (*item)->HasSubMenu()) return false;
    (*item)->Click();
    return true;
}

bool MenuBar::InitPopup(HMENU menu) {
    // The owner is null once Forget has run for it; the menu is then left unfilled.
    TMenuItem* const* item = popups_.Find(menu);
    if (!item || !*item) return false;
    FillChoices(menu, **item);
    return true;
}

void MenuBar::FillChoices(HMENU menu, TMenuItem& item) {
    // Cleared until the list is complete, so that no command or hint meets Choices while the
    // item's Popup may be changing them.
    choiceOwner_ = nullptr;
    choiceMenu_ = menu;
    item.Popup();
    // Everything goes, items put there by Fill included. A failed deletion ends the loop, which
    // would otherwise never finish.
    while (GetMenuItemCount(menu) > 0)
        if (!DeleteMenu(menu, 0, MF_BYPOSITION)) break;
    for (size_t i = 0; i < item.Choices.size(); ++i) {
        const TMenuChoice& choice = item.Choices[i];
        std::wstring text = Widen(choice.Caption);
        MENUITEMINFOW mii{};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_STATE;
        mii.fType = MFT_STRING;
        mii.wID = static_cast<UINT>(kFirstChoiceId + i);
        mii.fState = (choice.Checked ? MFS_CHECKED : MFS_UNCHECKED) | (choice.Enabled ? MFS_ENABLED : MFS_DISABLED);
        mii.dwTypeData = text.data();
        InsertMenuItemW(menu, static_cast<UINT>(i), TRUE, &mii);
    }
    // Stays set after the menu closes, because the choice's command arrives only then.
    choiceOwner_ = &item;
}

void MenuBar::TrackContextMenu(TMenuItem& item, POINT at, HWND window) {
    UniqueMenu menu(CreatePopupMenu());
    if (!menu) return;
    // The owner hears WM_INITMENUPOPUP and hands it to InitPopup, which fills the menu.
    popups_[menu.Get()] = &item;
    // TPM_RETURNCMD hands back the chosen id instead of sending WM_COMMAND, or 0 when nothing was
    // chosen.
    UINT id = static_cast<UINT>(TrackPopupMenuEx(
        menu.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, window, nullptr));
    // The menu is destroyed on return and Windows may give its handle value to another, so no
    // record of it may stay. choiceOwner_ does stay, as Command needs it.
    popups_.Erase(menu.Get());
    if (choiceMenu_ == menu.Get()) choiceMenu_ = nullptr;
    if (id) Command(id);
}

void MenuBar::CaptionChanged(TMenuItem& item) { UpdateLevel(LevelOf(item)); }

void MenuBar::CheckedChanged(TMenuItem& item, bool checked) {
    const Entry* entry = entries_.Find(&item);
    if (!entry) return;
    CheckMenuItem(entry->menu, entry->position, MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED));
    DrawBarFor(&item);
}

void MenuBar::EnabledChanged(TMenuItem& item, bool enabled) {
    const Entry* entry = entries_.Find(&item);
    if (!entry) return;
    // MF_GRAYED, as MF_DISABLED alone would not grey the item; MFS_DISABLED in ItemInfo does both.
    EnableMenuItem(entry->menu, entry->position, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
    DrawBarFor(&item);
}

bool MenuBar::ItemRect(HMENU menu, UINT place, RECT& where) const {
    // An item of a sub-menu lies in the sub-menu's own window, which the
    // system finds when given none; only the menu bar's items lie in ours.
    return GetMenuItemRect(menu == bar_.Get() ? window_ : nullptr, menu, place, &where) != FALSE;
}

// Takes an item as WM_MENUSELECT reports it: one that opens a sub-menu is named by its place, any
// other by its id. The rectangle in where is to be used only when the text returned is not empty.
std::wstring MenuBar::HintOf(UINT idOrPlace, UINT flags, HMENU menu, RECT& where) const {
    if (!menu || !window_) return {};
    if (menu == choiceMenu_ && choiceOwner_ && !(flags & MF_POPUP) && idOrPlace >= kFirstChoiceId) {
        const UINT place = idOrPlace - kFirstChoiceId;
        if (place >= choiceOwner_->Choices.size()) return {};
        const std::string& hint = choiceOwner_->Choices[place].Hint;
        if (hint.empty() || !ItemRect(menu, place, where)) return {};
        // A tooltip breaks its lines at "\r\n".
        std::wstring text;
        for (wchar_t c : Widen(hint)) {
            if (c == L'\n') text += L'\r';
            text += c;
        }
        return text;
    }
    for (const auto& [item, entry] : entries_) {
        if (entry.menu != menu || item->Hint().empty()) continue;
        const bool popup = (flags & MF_POPUP) != 0;
        if (popup ? entry.position != idOrPlace : entry.id != idOrPlace) continue;
        if (!ItemRect(menu, entry.position, where)) return {};
        return Widen(item->Hint());
    }
    return {};
}

void MenuBar::Forget(TMenuItem& item) {
    const Entry* entry = entries_.Find(&item);
    if (!entry) return;
    commands_.Erase(entry->id);
    entries_.Erase(&item);
    // Only the owner is cleared: the native sub-menu still exists, and InitPopup may be asked
    // about it.
    for (auto& [menu, owner] : popups_)
        if (owner == &item) owner = nullptr;
    if (choiceOwner_ == &item) choiceOwner_ = nullptr;
}

// Separate from the constructor because each peer needs a shared pointer to the finished bar. A
// bar whose menu is gone gets no peers.
void MenuBar::AttachPeers(const std::shared_ptr<MenuBar>& bar) {
    if (!bar->mainMenu_) return;
    bar->mainMenu_->AttachPeer(std::make_unique<MenuPeer>(bar));
    for (auto& [item, entry] : bar->entries_) item->AttachPeer(std::make_unique<MenuItemPeer>(bar, *item));
}

} // namespace vcl::win32
