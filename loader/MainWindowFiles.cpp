// The file commands of the main window and the About box.
#include <memory>

#include "AboutBox.h"
#include "Classes.h"
#include "MainWindow.h"
#include "OpenedText.h"
#include "ShownPath.h"

namespace {

const char* const kTextFileFilter = "Text Files (*.txt)|*.txt";
const char* const kTextFileExtension = "txt";
const char* const kSaveQuestion = "Сохранить содержимое окна редактирования? ";
const char* const kSaveQuestionCaption = "Подтвердите сохранение";

}  // namespace

void MainWindow::createDialogs() {
    openDialog = new TOpenDialog(this, "openDialog");
    openDialog->SetFilter(kTextFileFilter);
    saveDialog = new TSaveDialog(this, "saveDialog");
    saveDialog->SetFilter(kTextFileFilter);
    saveDialog->SetDefaultExt(kTextFileExtension);
}

void MainWindow::openFile() {
    if (openDialog->Execute()) {
        editor->LoadText(OpenedText(openDialog->FileName(), editor->Capacity()));
    }
    // Also after a cancel: the name chosen last, or empty.
    statusBar->SetPanelText(ShownPath(openDialog->FileName()));
}

void MainWindow::saveFile() {
    if (saveDialog->Execute()) {
        SaveFileBytes(saveDialog->FileName(), editor->Text());
    }
    statusBar->SetPanelText(ShownPath(saveDialog->FileName()));
}

// Cut text. A failed save ends it before the editor is cleared.
void MainWindow::cutText() {
    if (editor->LinesCount() == 0) {
        return;
    }
    if (Application->AskYesNo(kSaveQuestion, kSaveQuestionCaption)) {
        saveFile();
    }
    editor->Clear();
    statusBar->SetPanelText(kUntitled);
}

// Exit: the save dialog first, cancelled or not; a failed save keeps the program open.
void MainWindow::exitProgram() {
    saveFile();
    Close();
}

void MainWindow::showAbout() {
    // A fresh box for each use, gone once it is closed.
    const auto box = std::make_unique<AboutBox>();
    box->ShowModal();
}
