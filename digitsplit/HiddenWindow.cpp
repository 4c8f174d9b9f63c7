#include "HiddenWindow.h"

#include "DigitSplitLayout.h"

namespace {

constexpr int kFontHeight = 11;

}  // namespace

HiddenWindow::HiddenWindow() {
    // Same place and size as the digit-split window.
    const DigitSplitLayout::Bounds& w = kDigitSplitLayout.window;
    SetName("HiddenWindow");
    SetCaption("Form2");
    SetFontHeight(kFontHeight);
    SetPlace(w.left, w.top, w.width, w.height);
}
