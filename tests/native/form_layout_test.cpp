// The window's description as the options table makes it: every option's
// label and control in a spot of its own on the panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Unit1.h"

namespace {

struct Box {
    std::string name;
    int left, top, right, bottom;
};

// The panel's controls as described, each by its rectangle.
std::vector<Box> PanelControls() {
    std::vector<Box> boxes;
    for (const vcl::ComponentDesc& d : Form1Description().Components)
        if (d.Parent && d.Width > 0) boxes.push_back({d.Name, d.Left, d.Top, d.Left + d.Width, d.Top + d.Height});
    return boxes;
}

TEST(FormLayout, EveryControlLiesOnThePanelApartFromTheOthers) {
    const std::vector<Box> boxes = PanelControls();
    ASSERT_GT(boxes.size(), 40u) << "the options' labels and controls are described";
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& a = boxes[i];
        EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= 505 && a.bottom <= 353) << a.name << " leaves the panel";
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& b = boxes[j];
            const bool overlap = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
            EXPECT_FALSE(overlap) << a.name << " and " << b.name << " overlap";
        }
    }
}

} // namespace
