// The label: a caption beside a control.
#include "vcl/vcl.h"

namespace vcl {

void TLabel::SetCaption(const std::string& value) {
    if (value == caption_) return;
    caption_ = value;
    if (peer_) peer_->SetCaption(value);
}

} // namespace vcl
