#include "Unit4.h"

#include "ButtonPictures.h"
#include "Controls.h"

TAboutBox* AboutBox = nullptr;

namespace {

constexpr int kClientWidth = 281;
constexpr int kClientHeight = 101;
constexpr int kFontHeight = 11;

}  // namespace

TAboutBox::TAboutBox() {
    setObjectName(QStringLiteral("AboutBox"));
    SetCaption("About");
    SetFontHeight(kFontHeight);
    SetPlace(0, 0, kClientWidth, kClientHeight);
    SetDialogBorder();

    Panel1 = new TPanel(Client(), "Panel1", 0, 0, 281, 73);
    // Lowered outer and raised inner bevel: an etched frame.
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(0);

    ProgramIcon = new QLabel(Panel1);
    PlaceControl(ProgramIcon, "ProgramIcon", 8, 8, 65, 57);
    ProgramIcon->setPixmap(pictures::Sign(ProgramIcon->width(), ProgramIcon->height()));
    ProgramIcon->setScaledContents(true);

    ProductName = new TLabel(Panel1, "ProductName", 80, 8, "Product Name - Loader Lumetra");
    Version = new TLabel(Panel1, "Version", 80, 24, "Version 1.0");
    Copyright = new TLabel(Panel1, "Copyright", 80, 40, "Quillon developers");

    OKButton = new TButton(Client(), "OKButton", 103, 76, 75, 25, "OK");
    OKButton->SetDefault(true);
    OKButton->SetModalResult(mrOk);
    OKButton->OnClick = [this] { OKButtonClick(); };

    CenterOnScreen();
}

void TAboutBox::OKButtonClick() {}
