#include "MainWindow.h"

#include "ButtonPictures.h"
#include "CodePage.h"
#include "SysUtils.h"
#include "UploadRules.h"

namespace {

constexpr int kClientWidth = 351;
constexpr int kStatusBarHeight = 25;
constexpr int kFontHeight = 11;
constexpr int kFirstClockTickMs = 1000;
constexpr int kClockTickMs = 100;

const char* const kSampleText = "LUMETRA 8x48: бегущая строка\r\n";

}  // namespace

MainWindow::MainWindow(stream::Edition edition) : edition_(WindowLayoutFor(edition)) {
    SetName("MainWindow");
    SetCaption(" LUMETRA 8x48");
    SetIcon(pictures::Window());
    SetFontHeight(kFontHeight);
    SetPlace(edition_.window.left, edition_.window.top, kClientWidth,
             edition_.statusBarTop + kStatusBarHeight);

    createToolBar();
    editor = new TMemo(this, "editor", 8, 48, 337, 225);
    editor->SetMaxLength(edition_.editorLimit);
    editor->SetCapacity(stream::kMaxTextBytes);
    editor->SetText(codepage::FromUtf8(kSampleText));
    createSelectors();
    if (edition_.echoesFrames) {
        createEchoLabels();
    }
    statusBar = new TStatusBar(this, "statusBar", 0, edition_.statusBarTop, kClientWidth,
                               kStatusBarHeight, kUntitled);

    clockTimer = new TTimer(this, "clockTimer", true, kFirstClockTickMs);
    uploadTimer = new TTimer(this, "uploadTimer", false, 1000);
    port = std::make_unique<SerialPort>();

    createMenu();
    createDialogs();
    connectHandlers();
}

void MainWindow::connectHandlers() {
    aboutButton->OnClick = [this] { showAbout(); };
    loadButton->OnClick = [this] { startUpload(); };
    saveButton->OnClick = [this] { saveFile(); };
    openButton->OnClick = [this] { openFile(); };
    cutTextButton->OnClick = [this] { cutText(); };
    exitButton->OnClick = [this] { exitProgram(); };
    openItem->OnClick = [this] { openFile(); };
    saveItem->OnClick = [this] { saveFile(); };
    exitItem->OnClick = [this] { exitProgram(); };
    aboutItem->OnClick = [this] { showAbout(); };
    clockTimer->OnTimer = [this] { clockTick(); };
    uploadTimer->OnTimer = [this] { uploadTick(); };
}

void MainWindow::createToolBar() {
    toolBar = new TPanel(this, "toolBar", 0, 0, kClientWidth, 41);
    openButton = new TBitBtn(toolBar, "openButton", 8, 8, 25, 25, "Open", pictures::Open());
    saveButton = new TBitBtn(toolBar, "saveButton", 32, 8, 25, 25, "Save", pictures::Save());
    cutTextButton =
        new TBitBtn(toolBar, "cutTextButton", 56, 8, 25, 25, "Cut text", pictures::CutText());
    loadButton =
        new TBitBtn(toolBar, "loadButton", 80, 8, 25, 25, "Load text", pictures::LoadText());
    progressLabel = new TLabel(toolBar, "progressLabel", 112, 13, "");
    clockPanel = new TPanel(toolBar, "clockPanel", 240, 8, 57, 25);
    clockLabel = new TLabel(clockPanel, "clockLabel", 7, 6, "");
    exitButton = new TBitBtn(toolBar, "exitButton", 296, 8, 25, 25, "Exit", pictures::Exit());
    aboutButton = new TBitBtn(toolBar, "aboutButton", 320, 8, 25, 25, "About", pictures::About());
}

void MainWindow::createSelectors() {
    const ComSelector& com = edition_.com;
    const Bounds& box = com.box;
    selectorBox = new TGroupBox(this, "selectorBox", box.left, box.top, box.width, box.height);
    comLabel = new TLabel(selectorBox, "comLabel", com.label.left, com.label.top, "COM");
    // The up-downs and edit fields belong to the window and lie over the group box.
    const Bounds& e1 = com.edit;
    comEdit = new TEdit(this, "comEdit", e1.left, e1.top, e1.width, e1.height, "1");
    const Bounds& u1 = com.upDown;
    comUpDown =
        new TUpDown(this, "comUpDown", u1.left, u1.top, u1.width, u1.height, comEdit, 1, 2, 1);
    if (edition_.speed) {
        const SpeedSelector& speed = *edition_.speed;
        speedLabel =
            new TLabel(selectorBox, "speedLabel", speed.label.left, speed.label.top, "SPEED");
        const Bounds& e2 = speed.edit;
        speedEdit = new TEdit(this, "speedEdit", e2.left, e2.top, e2.width, e2.height, "1");
        const Bounds& u2 = speed.upDown;
        speedUpDown = new TUpDown(this, "speedUpDown", u2.left, u2.top, u2.width, u2.height,
                                  speedEdit, 1, 6, 1);
    }
}

void MainWindow::createEchoLabels() {
    frameLabel = new TLabel(this, "frameLabel", 229, 292, "0");
    firstCountLabel = new TLabel(this, "firstCountLabel", 256, 272, "Label6");
    secondCountLabel = new TLabel(this, "secondCountLabel", 256, 283, "Label7");
    speedValueLabel = new TLabel(this, "speedValueLabel", 256, 295, "Label8");
}

void MainWindow::createMenu() {
    mainMenu = new TMainMenu(this, "mainMenu");
    fileMenu = mainMenu->AddMenu("fileMenu", "&File", "Ctrl+F");
    openItem = mainMenu->AddItem(fileMenu, "openItem", "&Open", "Ctrl+O");
    mainMenu->AddSeparator(fileMenu, "separatorAfterOpen");
    saveItem = mainMenu->AddItem(fileMenu, "saveItem", "&Save", "Ctrl+S");
    mainMenu->AddSeparator(fileMenu, "separatorAfterSave");
    exitItem = mainMenu->AddItem(fileMenu, "exitItem", "E&xit", "Ctrl+X");
    helpMenu = mainMenu->AddMenu("helpMenu", "&Help", "Ctrl+H");
    aboutItem = mainMenu->AddItem(helpMenu, "aboutItem", "&About...", "Ctrl+A");
}

void MainWindow::clockTick() {
    clockLabel->SetCaption(LocalClockText());
    clockTimer->SetInterval(kClockTickMs);
}
