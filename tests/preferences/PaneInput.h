#pragma once

class QComboBox;

// Choices a user makes in a pane's controls with the real pointer.
namespace tavrilen::test::input {
// Opens the pop-up with a click and clicks the item at the index in its list.
bool choose(QComboBox& box, int index);
} // namespace tavrilen::test::input
