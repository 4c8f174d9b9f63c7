// A second, empty window: created at start, never shown.
#pragma once

#include "Forms.h"

class HiddenWindow : public TForm {
public:
    HiddenWindow();
};
