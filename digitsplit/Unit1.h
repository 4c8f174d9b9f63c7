// The digit-split window: type a number, press the button, read its hundreds, tens and units.
#pragma once

#include "Forms.h"
#include "StdCtrls.h"

class TForm1 : public TForm {
public:
    TForm1();

    TEdit* Edit1;
    TButton* Button1;
    TLabel* Label1;  // hundreds
    TLabel* Label2;  // tens
    TLabel* Label3;  // units

    void Button1Click();
};
