// What the loader's file tests share: the main window with a folder of the test's own and the
// commands that open a file dialog; the files themselves come from TestFiles.h.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "MainWindow.h"
#include "ModalBoxes.h"
#include "TestFiles.h"

// The title of the loader's error boxes in these tests: the program's name.
inline const QString kErrorTitle = QStringLiteral("loader_file_tests");

// Edition D's main window, shown, and an empty folder; whatever a test left open is answered
// and closed at its end.
class FileWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Path(const char* name) const;
    // A path as the window shows it: with the system's separator.
    static std::string Shown(const QString& path);
    std::string Status() const;

    // Opens or saves by the Open or Save button, typing the name (a full path, or a name in the
    // folder the dialog shows).
    Watch OpenByButton(const QString& path);
    Watch SaveByButton(const QString& typed);

    QTemporaryDir folder_;
    std::unique_ptr<MainWindow> form_;
};
