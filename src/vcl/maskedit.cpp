// The mask edit: four optional digits.
#include "vcl/vcl.h"

namespace vcl {

std::string TMaskEdit::DisplayText() const { return peer_ ? peer_->Text() : display_; }

std::string TMaskEdit::Text() const { return mask::Read(DisplayText()); }

void TMaskEdit::SetText(const std::string& value) {
    display_ = mask::Display(value);
    if (peer_) peer_->SetText(display_);
}

} // namespace vcl
