// Program start of one edition of the loader; the edition is fixed when the program is built.
#include "Forms.h"
#include "MainWindow.h"

#ifndef QUILLON_EDITION
#error "QUILLON_EDITION must name the edition: S, D or C"
#endif

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    // What escapes start-up or the message loop goes to the standard error display.
    Dispatch([] {
        Application->Initialize();
        Application->CreateForm<MainWindow>(stream::Edition::QUILLON_EDITION);
        Application->Run();
    });
    return 0;
}
