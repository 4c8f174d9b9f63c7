#include "Unit1.h"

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

TForm1::TForm1() {
    SetName("Form1");
    SetCaption("Form1");
    SetFontHeight(kFontHeight);
    SetPlace(192, 114, kClientWidth, kClientHeight);

    Edit1 = new TEdit(this, "Edit1", 72, 152, 65, 21, "Edit1");
    Button1 = new TButton(this, "Button1", 72, 200, 73, 25, "Button1");
    Label1 = new TLabel(this, "Label1", 224, 152, "Label1");
    Label2 = new TLabel(this, "Label2", 224, 192, "Label2");
    Label3 = new TLabel(this, "Label3", 224, 240, "Label3");

    Button1->OnClick = [this] { Button1Click(); };
}

void TForm1::Button1Click() {
    // A refused text throws here, before any label changes.
    const std::int32_t n = StrToInt(Edit1->Text());
    const auto [h, t, u] = stream::SplitDigits(n);
    Label1->SetCaption(IntToStr(h));
    Label2->SetCaption(IntToStr(t));
    Label3->SetCaption(IntToStr(u));
}
