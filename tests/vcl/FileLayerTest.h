// What the file layer's tests share: a folder of the test's own, and the layer's errors as a
// program shows them.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "Forms.h"
#include "ModalBoxes.h"
#include "TestFiles.h"

class FileLayerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()) << folder_.errorString().toStdString(); }
    void TearDown() override { StopAnswering(); }

    QString Path(const char* name) const { return folder_.filePath(QString::fromUtf8(name)); }
    QStringList Contents() const {
        return QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    QTemporaryDir folder_;
};

// Runs the action as a program runs a command (Dispatch): an error it raises goes to the
// standard error display, whose box is answered. What the box showed; not shown when the action
// raised nothing.
inline Watch ShownError(const TNotifyEvent& action) {
    const Watch error =
        AnswerBoxLater(QMessageBox::Ok, QString::fromStdString(Application->Title()));
    Dispatch(action);
    // No box came: nothing is left to wait for.
    StopAnswering();
    return error;
}
