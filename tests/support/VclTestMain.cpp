// Runs GoogleTest inside a QApplication on Qt's offscreen platform with the program's
// application object, so handlers and the error display work as in the programs.
#include <gtest/gtest.h>
#include <QApplication>

#include "Forms.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication qtApplication(argc, argv);
    TApplication application(argv[0]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
