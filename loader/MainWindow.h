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
#include "SerialPort.h"
#include "SignPreview.h"
#include "StdCtrls.h"
#include "WindowLayout.h"

class MainWindow : public TForm {
public:
    explicit MainWindow(stream::Edition edition);

    // What the status bar shows while the editor's text has no file name.
    static constexpr const char* kUntitled = "Без имени";

    // Controls; those an edition lacks are null.
    TPanel* toolBar;
    TBitBtn* openButton;
    TBitBtn* saveButton;
    TBitBtn* cutTextButton;
    TBitBtn* loadButton;
    TLabel* progressLabel;
    TPanel* clockPanel;
    TLabel* clockLabel;
    TBitBtn* exitButton;
    TBitBtn* aboutButton;
    TMemo* editor;
    TGroupBox* selectorBox;  // frames the COM (and SPEED) selector
    TLabel* comLabel;
    TLabel* speedLabel = nullptr;
    TUpDown* comUpDown;
    TEdit* comEdit;
    TUpDown* speedUpDown = nullptr;
    TEdit* speedEdit = nullptr;
    // Edition S echoes each frame and the header values as they go out.
    TLabel* frameLabel = nullptr;
    TLabel* firstCountLabel = nullptr;
    TLabel* secondCountLabel = nullptr;
    TLabel* speedValueLabel = nullptr;
    TStatusBar* statusBar;
    TTimer* clockTimer;
    TTimer* uploadTimer;
    std::unique_ptr<SerialPort> port;
    TMainMenu* mainMenu;
    TMenuItem* fileMenu;
    TMenuItem* openItem;
    TMenuItem* saveItem;
    TMenuItem* exitItem;
    TMenuItem* viewMenu;
    TMenuItem* previewItem;
    TMenuItem* helpMenu;
    TMenuItem* aboutItem;
    TOpenDialog* openDialog;
    TSaveDialog* saveDialog;
    // The "Sign preview" window, opened from the View menu.
    std::unique_ptr<SignPreview> preview;

    // Commands, from the tool bar and the menu. The file commands and the About box are in
    // MainWindowFiles.cpp, the upload in MainWindowUpload.cpp.
    void openFile();
    void saveFile();
    void cutText();
    void exitProgram();
    void showAbout();
    void showPreview();
    void startUpload();  // "Load text"
    void clockTick();
    void uploadTick();  // sends one frame

private:
    void createToolBar();
    void createSelectors();
    void createEchoLabels();
    void createMenu();
    void connectHandlers();
    void createDialogs();  // in MainWindowFiles.cpp

    // Load text, Save, Open, Cut text and Exit: hidden while an upload runs.
    void showUploadButtons(bool visible);
    // Back to idle after the last frame or a failed write: timer off, port closed, progress
    // blank, buttons shown.
    void endUpload();

    const WindowLayout& edition_;  // this edition's controls and places
    const SharedPlaces& shared_;   // the places every edition has

    // The running upload: its frames, fixed at the start, and the number of the last frame sent.
    stream::FrameSequence upload_;
    int frameNo_ = 0;
};
