#include "DigitSplitWindow.h"

#include <cstdint>

#include "DigitSplit.h"
#include "SysUtils.h"

namespace {

// The window was drawn 696x480 outside; the client area is that less a plausible frame
// (4 px each side, a 26 px title bar), since the window manager draws its own frame.
constexpr int kClientWidth = 688;
constexpr int kClientHeight = 446;
constexpr int kFontHeight = 11;  // "MS Sans Serif" 8 pt

}  // namespace

DigitSplitWindow::DigitSplitWindow() {
    SetName("DigitSplitWindow");
    SetCaption("Form1");
    SetFontHeight(kFontHeight);
    SetPlace(192, 114, kClientWidth, kClientHeight);

    numberEdit = new TEdit(this, "numberEdit", 72, 152, 65, 21, "Edit1");
    splitButton = new TButton(this, "splitButton", 72, 200, 73, 25, "Button1");
    hundredsLabel = new TLabel(this, "hundredsLabel", 224, 152, "Label1");
    tensLabel = new TLabel(this, "tensLabel", 224, 192, "Label2");
    unitsLabel = new TLabel(this, "unitsLabel", 224, 240, "Label3");

    splitButton->OnClick = [this] { splitNumber(); };
}

void DigitSplitWindow::splitNumber() {
    // A refused text throws here, before any label changes.
    const std::int32_t n = StrToInt(numberEdit->Text());
    const auto [h, t, u] = stream::SplitDigits(n);
    hundredsLabel->SetCaption(IntToStr(h));
    tensLabel->SetCaption(IntToStr(t));
    unitsLabel->SetCaption(IntToStr(u));
}
