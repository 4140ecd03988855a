// The speed button: a button for the mouse.
#include "vcl/application.h"

namespace vcl {

void TSpeedButton::SetCaption(const std::string& value) {
    caption_ = value;
    if (peer_) peer_->SetCaption(value);
}

void TSpeedButton::Click() { DispatchEvent(OnClick, this); }

} // namespace vcl
