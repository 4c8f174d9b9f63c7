// Program start of digitsplit.
#include "DigitSplitWindow.h"
#include "Forms.h"
#include "HiddenWindow.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    // What escapes start-up or the message loop goes to the standard error display.
    Dispatch([] {
        Application->Initialize();
        Application->CreateForm<DigitSplitWindow>();
        Application->CreateForm<HiddenWindow>();
        Application->Run();
    });
    return 0;
}
