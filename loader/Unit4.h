// The About box: the program's picture, name and version, and an OK button.
#pragma once

#include <QLabel>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

class TAboutBox : public TForm {
public:
    TAboutBox();

    TPanel* Panel1;
    QLabel* ProgramIcon;
    TLabel* ProductName;
    TLabel* Version;
    TLabel* Copyright;  // the maker line
    TButton* OKButton;

    void OKButtonClick();
};

// The box while it is shown; null otherwise. Each use creates a fresh one.
extern TAboutBox* AboutBox;
