// Program start of digitsplit.
#include <QApplication>

#include "Forms.h"
#include "Unit1.h"
#include "Unit2.h"

int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    TApplication application(argc > 0 ? argv[0] : "digitsplit");
    // What escapes start-up or the message loop goes to the standard error display.
    Dispatch([] {
        Application->Initialize();
        Application->CreateForm<TForm1>();
        Application->CreateForm<TForm2>();
        Application->Run();
    });
    return 0;
}
