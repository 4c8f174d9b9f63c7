#include "Unit2.h"

namespace {

// Same place and size as Form1.
constexpr int kLeft = 192;
constexpr int kTop = 114;
constexpr int kClientWidth = 688;
constexpr int kClientHeight = 446;
constexpr int kFontHeight = 11;

}  // namespace

TForm2::TForm2() {
    SetName("Form2");
    SetCaption("Form2");
    SetFontHeight(kFontHeight);
    SetPlace(kLeft, kTop, kClientWidth, kClientHeight);
}
