// The "OK" (1) and "Cancel" (2) buttons every small dialog ends with: OK is the default button
// and accepts, Cancel rejects (as do Escape and the close box).
#pragma once

class QDialog;
class QHBoxLayout;

namespace ui {

// A right-aligned row with both buttons, wired to the dialog.
QHBoxLayout* MakeOkCancelRow(QDialog& dialog);

}  // namespace ui
