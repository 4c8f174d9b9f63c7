// Runs GoogleTest inside a QApplication on Qt's offscreen platform with the program's
// application object, so handlers and the error display work as in the programs.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <string>

#include "Forms.h"

int main(int argc, char** argv) {
    // No test may reach the machine's own serial ports: every port that a test does not point
    // at a pseudo-terminal of its own leads nowhere.
    for (int port = 1; port <= 16; ++port) {
        const std::string name = "QUILLON_COM" + std::to_string(port);
        const std::string nowhere = "/nonexistent/quillon-test-com" + std::to_string(port);
        ::setenv(name.c_str(), nowhere.c_str(), 0);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication qtApplication(argc, argv);
    TApplication application(argv[0]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
