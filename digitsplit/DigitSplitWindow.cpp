/*
 * Builds the window from the shared layout table and wires its one button to the split. A press
 * reads the edit box, converts its text to a number and writes the three parts into the labels,
 * which keep their initial captions until the first accepted number.
 */
#include "DigitSplitWindow.h"

#include <cstdint>

#include "DigitSplit.h"
#include "DigitSplitLayout.h"
#include "SysUtils.h"

namespace {

constexpr int kFontHeight = 11;  // "MS Sans Serif" 8 pt

}  // namespace

DigitSplitWindow::DigitSplitWindow() {
    const DigitSplitLayout& l = kDigitSplitLayout;
    SetName("DigitSplitWindow");
    SetCaption("Form1");
    SetFontHeight(kFontHeight);
    SetPlace(l.window.left, l.window.top, l.window.width, l.window.height);

    const DigitSplitLayout::Bounds& e = l.numberEdit;
    numberEdit = new TEdit(this, "numberEdit", e.left, e.top, e.width, e.height, "Edit1");
    const DigitSplitLayout::Bounds& b = l.splitButton;
    splitButton = new TButton(this, "splitButton", b.left, b.top, b.width, b.height, "Button1");
    hundredsLabel =
        new TLabel(this, "hundredsLabel", l.hundredsLabel.left, l.hundredsLabel.top, "Label1");
    tensLabel = new TLabel(this, "tensLabel", l.tensLabel.left, l.tensLabel.top, "Label2");
    unitsLabel = new TLabel(this, "unitsLabel", l.unitsLabel.left, l.unitsLabel.top, "Label3");

    splitButton->OnClick = [this] { splitNumber(); };
}

void DigitSplitWindow::splitNumber() {
    // A refused text throws here, before any label changes.
    const std::int32_t n = StrToInt(numberEdit->Text());
    // The hundreds part is not limited to one digit: 1234 shows 12, 3 and 4, while 57 shows 0, 5
    // and 7.
    const auto [h, t, u] = stream::SplitDigits(n);
    hundredsLabel->SetCaption(IntToStr(h));
    tensLabel->SetCaption(IntToStr(t));
    unitsLabel->SetCaption(IntToStr(u));
}
