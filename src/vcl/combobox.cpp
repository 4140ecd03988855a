// The combo box: a list with a field.
#include "vcl/vcl.h"

namespace vcl {

// Keeps the list and selection, passing both to the peer, which answers reads while it exists; new
// items clear the selection.
void TComboBox::SetItems(const std::vector<std::string>& items) {
    items_ = items;
    itemIndex_ = -1;
    if (peer_) peer_->SetItems(items_);
}

int TComboBox::ItemIndex() const { return peer_ ? peer_->ItemIndex() : itemIndex_; }

void TComboBox::SetItemIndex(int index) {
    // With three items, index 3 becomes -1, nothing selected.
    itemIndex_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
    if (peer_) peer_->SetItemIndex(itemIndex_);
}

std::string TComboBox::Text() const {
    if (peer_) return peer_->Text();
    return itemIndex_ >= 0 ? items_[itemIndex_] : std::string();
}

} // namespace vcl
