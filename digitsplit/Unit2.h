// A second, empty window: created at start, never shown.
#pragma once

#include "Forms.h"

class TForm2 : public TForm {
public:
    TForm2();
};
