// The file commands of the main window and the About box.
#include "Unit3.h"

void TForm1::BitBtn1Click() {}
void TForm1::BitBtn3Click() {}
void TForm1::BitBtn4Click() {}
void TForm1::BitBtn5Click() {}
void TForm1::BitBtn6Click() {}
void TForm1::Open1Click() {}
void TForm1::Save1Click() {}
void TForm1::Exit1Click() {}
void TForm1::About2Click() {}
