// The digit-split window: type a number, press the button, read its hundreds, tens and units.
#pragma once

#include "Forms.h"
#include "StdCtrls.h"

class DigitSplitWindow : public TForm {
public:
    DigitSplitWindow();

    TEdit* numberEdit;
    TButton* splitButton;
    TLabel* hundredsLabel;  // hundreds
    TLabel* tensLabel;      // tens
    TLabel* unitsLabel;     // units

    void splitNumber();
};
