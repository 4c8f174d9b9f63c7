// Program start of digitsplit.
#include "Forms.h"
#include "Unit1.h"
#include "Unit2.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    // What escapes start-up or the message loop goes to the standard error display.
    Dispatch([] {
        Application->Initialize();
        Application->CreateForm<TForm1>();
        Application->CreateForm<TForm2>();
        Application->Run();
    });
    return 0;
}
