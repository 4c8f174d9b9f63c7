// The upload: "Load text" starts it, and each tick of Timer2 sends one frame.
#include "Unit3.h"

void TForm1::BitBtn2Click() {}
void TForm1::Timer2Timer() {}
