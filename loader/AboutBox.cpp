/*
 * Lays out the About box once, in its constructor: a bevelled panel with the picture and three
 * lines of text, and the OK button below it.
 */
#include "AboutBox.h"

#include "ButtonPictures.h"

namespace {

constexpr int kClientWidth = 281;
constexpr int kClientHeight = 101;
constexpr int kFontHeight = 11;

}  // namespace

AboutBox::AboutBox() {
    SetName("AboutBox");
    SetCaption("About");
    SetFontHeight(kFontHeight);
    SetPlace(0, 0, kClientWidth, kClientHeight);
    SetDialogBorder();

    infoPanel = new TPanel(this, "infoPanel", 0, 0, 281, 73);
    infoPanel->SetBevelInner(bvRaised);
    infoPanel->SetBevelOuter(bvLowered);

    programIcon = new TImage(infoPanel, "programIcon", 8, 8, 65, 57);
    // Taking the size from the control means the dots are drawn for its real shape, so stretching
    // does not distort them.
    programIcon->SetPicture(pictures::Sign(programIcon->Width(), programIcon->Height()));
    programIcon->SetStretch(true);

    productName = new TLabel(infoPanel, "productName", 80, 8, "Product Name - Loader Lumetra");
    version = new TLabel(infoPanel, "version", 80, 24, "Version " QUILLON_VERSION);
    copyright = new TLabel(infoPanel, "copyright", 80, 40, "Quillon developers");

    okButton = new TButton(this, "okButton", 103, 76, 75, 25, "OK");
    okButton->SetDefault(true);
    okButton->SetModalResult(mrOk);
    okButton->OnClick = [this] { okButtonClick(); };

    CenterOnScreen();
}

// Empty because the button's modal result, mrOk, is what ends a modal showing.
void AboutBox::okButtonClick() {}
