#include "HiddenWindow.h"

namespace {

// Same place and size as the digit-split window.
constexpr int kLeft = 192;
constexpr int kTop = 114;
constexpr int kClientWidth = 688;
constexpr int kClientHeight = 446;
constexpr int kFontHeight = 11;

}  // namespace

HiddenWindow::HiddenWindow() {
    SetName("HiddenWindow");
    SetCaption("Form2");
    SetFontHeight(kFontHeight);
    SetPlace(kLeft, kTop, kClientWidth, kClientHeight);
}
