/*
 * Lays out the fixed-size About box: a bevelled panel with picture and text, and an OK button
 * below it. The button's modal result ends ShowModal, so its click handler has nothing to do.
 */
#include "Unit4.h"

#include "ButtonPictures.h"

namespace {

constexpr int kClientWidth = 281;
constexpr int kClientHeight = 101;
constexpr int kFontHeight = 11;

}  // namespace

TAboutBox::TAboutBox() {
    SetName("AboutBox");
    SetCaption("About");
    SetFontHeight(kFontHeight);
    SetPlace(0, 0, kClientWidth, kClientHeight);
    SetDialogBorder();

    Panel1 = new TPanel(this, "Panel1", 0, 0, 281, 73);
    Panel1->SetBevelInner(bvRaised);
    Panel1->SetBevelOuter(bvLowered);

    ProgramIcon = new TImage(Panel1, "ProgramIcon", 8, 8, 65, 57);
    // The picture is requested at the image's own 65 by 57, so the image must be created first.
    ProgramIcon->SetPicture(pictures::Sign(ProgramIcon->Width(), ProgramIcon->Height()));
    ProgramIcon->SetStretch(true);

    ProductName = new TLabel(Panel1, "ProductName", 80, 8, "Product Name - Loader Lumetra");
    Version = new TLabel(Panel1, "Version", 80, 24, "Version 1.0");
    Copyright = new TLabel(Panel1, "Copyright", 80, 40, "Quillon developers");

    // Centred and flush with the bottom: 103 is left on both sides of 281, and 76 + 25 = 101.
    OKButton = new TButton(this, "OKButton", 103, 76, 75, 25, "OK");
    OKButton->SetDefault(true);
    OKButton->SetModalResult(mrOk);
    OKButton->OnClick = [this] { OKButtonClick(); };

    // Comes after SetPlace, whose 0, 0 is only a starting position.
    CenterOnScreen();
}

void TAboutBox::OKButtonClick() {}
