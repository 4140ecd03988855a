// What every control shares.
#include "vcl/vcl.h"

namespace vcl {

// Stores settings and passes them to any peer; the accessible name joins label caption and
// NamePart, with a space only between two non-empty parts.
void TControl::SetEnabled(bool value) {
    enabled_ = value;
    if (peer_) peer_->SetEnabled(value);
}

void TControl::SetHint(const std::string& value) {
    hint_ = value;
    if (peer_) peer_->SetHint(value);
}

std::string TControl::AccessibleName() const {
    std::string name = LabeledBy ? LabeledBy->Caption() : std::string();
    if (!NamePart.empty()) name += (name.empty() ? "" : " ") + NamePart;
    return name;
}

} // namespace vcl
