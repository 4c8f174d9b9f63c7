// The About box: the program's picture, name and version, and an OK button.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

class TAboutBox : public TForm {
public:
    TAboutBox();

    TPanel* Panel1;
    TImage* ProgramIcon;
    TLabel* ProductName;
    TLabel* Version;
    TLabel* Copyright;  // the maker line
    TButton* OKButton;

    void OKButtonClick();
};
