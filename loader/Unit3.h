// The loader's main window: the editor, the tool bar, the COM (and SPEED) selectors, the clock,
// the status bar and the menu, laid out for one edition.
#pragma once

#include "Buttons.h"
#include "ComCtrls.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "FrameSequence.h"
#include "Memo.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "VaComm.h"
#include "WindowLayout.h"

class TForm1 : public TForm {
public:
    explicit TForm1(Edition edition);

    // What the status bar shows while the editor's text has no file name.
    static constexpr const char* kUntitled = "Без имени";

    // Controls; those an edition lacks are null.
    TPanel* Panel1;
    TBitBtn* BitBtn4;  // Open
    TBitBtn* BitBtn3;  // Save
    TBitBtn* BitBtn5;  // Cut text
    TBitBtn* BitBtn2;  // Load text
    TLabel* Label5;    // progress
    TPanel* Panel2;
    TLabel* Label4;    // clock
    TBitBtn* BitBtn6;  // Exit
    TBitBtn* BitBtn1;  // About
    TMemo* Memo1;
    TGroupBox* GroupBox1;
    TLabel* Label1;            // "COM"
    TLabel* Label2 = nullptr;  // "SPEED"
    TUpDown* UpDown1;
    TEdit* Edit1;
    TUpDown* UpDown2 = nullptr;
    TEdit* Edit2 = nullptr;
    TLabel* Label3 = nullptr;  // the frame just sent
    TLabel* Label6 = nullptr;  // FirstCount
    TLabel* Label7 = nullptr;  // SecondCount
    TLabel* Label8 = nullptr;  // Speed
    TStatusBar* StatusBar1;
    TTimer* Timer1;
    TTimer* Timer2;
    std::unique_ptr<TVaComm> VaComm1;
    TMainMenu* MainMenu1;
    TMenuItem* File1;
    TMenuItem* Open1;
    TMenuItem* Save1;
    TMenuItem* Exit1;
    TMenuItem* Help2;
    TMenuItem* About2;
    TOpenDialog* OpenDialog1;
    TSaveDialog* SaveDialog1;

    // Handlers. The file commands and the About box are in Unit3Files.cpp, the upload in
    // Unit3Upload.cpp.
    void BitBtn1Click();  // About
    void BitBtn2Click();  // Load text: starts an upload
    void BitBtn3Click();  // Save
    void BitBtn4Click();  // Open
    void BitBtn5Click();  // Cut text
    void BitBtn6Click();  // Exit
    void Open1Click();
    void Save1Click();
    void Exit1Click();
    void About2Click();
    void Timer1Timer();  // the clock
    void Timer2Timer();  // one upload tick

private:
    void CreateToolBar();
    void CreateSelectors();
    void CreateEchoLabels();
    void CreateMenu();
    void ConnectHandlers();
    void CreateDialogs();  // in Unit3Files.cpp
    // Open and Save, shared by the buttons, the menu, Cut text and Exit.
    void OpenFile();
    void SaveFile();

    // Load text, Save, Open, Cut text and Exit: hidden while an upload runs.
    void ShowUploadButtons(bool visible);
    // Back to idle after the last frame or a failed write: timer off, port closed, progress
    // blank, buttons shown.
    void EndUpload();

    const WindowLayout& edition_;  // this edition's controls and places

    // The running upload: its frames, fixed at the start, and the number of the last frame sent.
    FrameSequence upload_;
    int FrameNo = 0;
};
