// The file commands of the main window and the About box.
#include <memory>

#include "Classes.h"
#include "TextFileRules.h"
#include "Unit3.h"
#include "Unit4.h"

namespace {

const char* const kTextFileFilter = "Text Files (*.txt)|*.txt";
const char* const kTextFileExtension = "txt";
const char* const kSaveQuestion = "Сохранить содержимое окна редактирования? ";
const char* const kSaveQuestionCaption = "Подтвердите сохранение";

}  // namespace

void TForm1::CreateDialogs() {
    OpenDialog1 = new TOpenDialog(this, "OpenDialog1");
    OpenDialog1->SetFilter(kTextFileFilter);
    SaveDialog1 = new TSaveDialog(this, "SaveDialog1");
    SaveDialog1->SetFilter(kTextFileFilter);
    SaveDialog1->SetDefaultExt(kTextFileExtension);
}

void TForm1::OpenFile() {
    if (OpenDialog1->Execute()) {
        // One byte past what the editor holds is enough to tell whether the text fits: the text
        // ends at a zero byte, and line breaks only grow it.
        const std::string bytes = ReadFileBytes(OpenDialog1->FileName(), TMemo::kCapacity + 1);
        Memo1->SetText(textfile::EditorTextFromFileBytes(bytes));
    }
    // Also after a cancel: the name chosen last, or empty.
    StatusBar1->SetPanelText(OpenDialog1->FileName());
}

void TForm1::SaveFile() {
    if (SaveDialog1->Execute()) {
        SaveFileBytes(SaveDialog1->FileName(), Memo1->Text());
    }
    StatusBar1->SetPanelText(SaveDialog1->FileName());
}

void TForm1::BitBtn4Click() {
    OpenFile();
}

void TForm1::Open1Click() {
    OpenFile();
}

void TForm1::BitBtn3Click() {
    SaveFile();
}

void TForm1::Save1Click() {
    SaveFile();
}

// Cut text. A failed save ends it before the editor is cleared.
void TForm1::BitBtn5Click() {
    if (Memo1->LinesCount() == 0) {
        return;
    }
    if (Application->AskYesNo(kSaveQuestion, kSaveQuestionCaption)) {
        SaveFile();
    }
    Memo1->Clear();
    StatusBar1->SetPanelText(kUntitled);
}

// Exit: the save dialog first, cancelled or not; a failed save keeps the program open.
void TForm1::BitBtn6Click() {
    SaveFile();
    Close();
}

void TForm1::Exit1Click() {
    BitBtn6Click();
}

void TForm1::BitBtn1Click() {
    // A fresh box for each use, gone once it is closed.
    const auto box = std::make_unique<TAboutBox>();
    box->ShowModal();
}

void TForm1::About2Click() {
    BitBtn1Click();
}
