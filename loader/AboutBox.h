// The About box: the program's picture, name and version, and an OK button.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

class AboutBox : public TForm {
public:
    AboutBox();

    TPanel* infoPanel;
    TImage* programIcon;
    TLabel* productName;
    TLabel* version;
    TLabel* copyright;  // the maker line
    TButton* okButton;

    void okButtonClick();
};
