/*
 * Gives each file test a shown edition D window and a temporary folder, and drives the file
 * dialogs by arming an answer before the click that opens them.
 */
#include "FileTestSupport.h"

#include <QDir>
#include <QMainWindow>
#include <QPushButton>

void FileWindowTest::SetUp() {
    ASSERT_TRUE(folder_.isValid()) << folder_.errorString().toStdString();
    form_ = std::make_unique<MainWindow>(stream::Edition::D);
    form_->Handle()->show();
}

void FileWindowTest::TearDown() {
    StopAnswering();
    form_.reset();
}

QString FileWindowTest::Path(const char* name) const {
    return folder_.filePath(QString::fromUtf8(name));
}

std::string FileWindowTest::Shown(const QString& path) {
    return QDir::toNativeSeparators(path).toStdString();
}

std::string FileWindowTest::Status() const {
    return form_->statusBar->PanelText();
}

Watch FileWindowTest::OpenByButton(const QString& path) {
    // The answer must be armed first: the click runs the dialog's modal loop and returns only once
    // it closes.
    Watch dialog = ChooseFileLater("openDialog", path);
    form_->openButton->Handle()->click();
    return dialog;
}

Watch FileWindowTest::SaveByButton(const QString& typed) {
    Watch dialog = ChooseFileLater("saveDialog", typed);
    form_->saveButton->Handle()->click();
    return dialog;
}
