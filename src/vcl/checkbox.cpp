// The check box.
#include "vcl/vcl.h"

namespace vcl {

// Keeps the caption and check state here and passes changes to the native peer, which answers
// Checked while it exists.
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

} // namespace vcl
