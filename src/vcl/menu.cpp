// The main menu and its items.
#include "vcl/application.h"

#include <cctype>

namespace vcl {

// Keeps a menu item's state in step with its native peer and turns clicks, openings and choices
// into events run by DispatchEvent. Popup has the handler fill Choices, from which Choose later
// picks by index. AutoHotkeys works on captions alone.
void TMenuItem::SetCaption(const std::string& value) {
    if (value == caption_) return;
    caption_ = value;
    if (peer_) peer_->SetCaption(value);
}

void TMenuItem::SetChecked(bool value) {
    checked_ = value;
    if (peer_) peer_->SetChecked(value);
}

void TMenuItem::SetEnabled(bool value) {
    enabled_ = value;
    if (peer_) peer_->SetEnabled(value);
}

void TMenuItem::SetHint(const std::string& value) {
    hint_ = value;
    if (peer_) peer_->SetHint(value);
}

void TMenuItem::Click() {
    if (!enabled_) return;
    // Toggled before the event, so the handler sees the new state.
    if (AutoCheck) SetChecked(!checked_);
    DispatchEvent(OnClick, this);
}

void TMenuItem::Popup() {
    Choices.clear();
    DispatchEvent(OnPopup, this);
}

void TMenuItem::Choose(size_t index) {
    if (index >= Choices.size() || !Choices[index].Enabled) return;
    // A copy: the handler may make the choices anew.
    TNotifyEvent onClick = Choices[index].OnClick;
    DispatchEvent(onClick, this);
}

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
            // Skipping bytes from 0x80 up keeps the "&" from splitting a UTF-8 character.
            if (c >= 0x80 || !std::isalnum(c)) continue;
            char up = static_cast<char>(std::toupper(c));
            // "Save" and "Size" become "&Save" and "S&ize", as S is taken; a caption with no free
            // character stays unmarked.
            if (used.find(up) != std::string::npos) continue;
            used.push_back(up);
            result.insert(i, 1, '&');
            break;
        }
        out.push_back(result);
    }
    return out;
}

} // namespace vcl
