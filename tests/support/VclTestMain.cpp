// Runs GoogleTest inside a QApplication on Qt's offscreen platform with the program's
// application object, so handlers and the error display work as in the programs.
#include <gtest/gtest.h>

#include <QApplication>

#include "Forms.h"

int main(int argc, char** argv) {
    // No test may reach the machine's own serial ports: every port that a test does not point
    // at a pseudo-terminal of its own leads nowhere.
    for (int port = 1; port <= 16; ++port) {
        const QByteArray name = "QUILLON_COM" + QByteArray::number(port);
        if (!qEnvironmentVariableIsSet(name.constData())) {
            qputenv(name.constData(), "/nonexistent/quillon-test-com" + QByteArray::number(port));
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication qtApplication(argc, argv);
    TApplication application(argv[0]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
