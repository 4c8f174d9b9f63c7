/*
 * Builds the main window of one edition and ties its controls to commands. The constructor reads
 * positions from two tables, the edition's own and the shared one, then creates the controls,
 * timers, port, menu, dialogs and preview. Handlers are connected last, because setting them needs
 * the buttons, menu items and timers to exist. From then on clicks and two timers drive the
 * window: the clock timer starts enabled, while the upload timer stays off until startUpload sets
 * its interval and enables it.
 */
#include "MainWindow.h"

#include "ButtonPictures.h"
#include "CodePage.h"
#include "SysUtils.h"
#include "UploadRules.h"

namespace {

constexpr int kFontHeight = 11;
// The clock label stays empty for the first second; later ticks come every 100 ms, so the shown
// time trails the system clock only slightly.
constexpr int kFirstClockTickMs = 1000;
constexpr int kClockTickMs = 100;

// Held as UTF-8 and converted before it reaches the editor, whose text goes into an upload as
// Windows-1251 with CR LF breaks. There it counts 30 bytes, one per letter plus two for the break.
const char* const kSampleText = "LUMETRA 8x48: бегущая строка\r\n";

// A picture button in its place from the layout table.
TBitBtn* NewBitBtn(TWinControl* parent, const char* name, const Bounds& b, const char* hint,
                   const TBitmap& picture) {
    return new TBitBtn(parent, name, b.left, b.top, b.width, b.height, hint, picture);
}

}  // namespace

// Both members are references to constant tables with static lifetime, so nothing is copied and
// they stay valid as long as the window.
MainWindow::MainWindow(stream::Edition edition)
    : edition_(WindowLayoutFor(edition)), shared_(SharedWindowPlaces()) {
    SetName("MainWindow");
    SetCaption(" LUMETRA 8x48");
    SetIcon(pictures::Window());
    SetFontHeight(kFontHeight);
    // The client height follows from the status bar: 309 + 25 = 334 in editions S and D, 279 + 25
    // = 304 in C.
    SetPlace(edition_.window.left, edition_.window.top, shared_.clientWidth,
             ClientHeight(edition_));

    createToolBar();
    const Bounds& e = shared_.editor;
    editor = new TMemo(this, "editor", e.left, e.top, e.width, e.height);
    // 500 in edition S and 508 in D and C, both below the 509 character frames of an upload.
    editor->SetMaxLength(edition_.editorLimit);
    // A separate figure from the limit above: openFile reads at most Capacity() + 1 bytes of a
    // file, so this value decides how much of it is looked at.
    editor->SetCapacity(stream::kMaxTextBytes);
    editor->SetText(codepage::FromUtf8(kSampleText));
    createSelectors();
    // Only edition S has echo places. Elsewhere the four labels stay null, and uploadTick tests
    // the same field before it touches them.
    if (edition_.echo) {
        createEchoLabels();
    }
    statusBar = new TStatusBar(this, "statusBar", 0, edition_.statusBarTop, shared_.clientWidth,
                               shared_.statusBarHeight, kUntitled);

    clockTimer = new TTimer(this, "clockTimer", true, kFirstClockTickMs);
    // The 1000 here never times a frame: startUpload replaces it with the frame period before it
    // enables the timer.
    uploadTimer = new TTimer(this, "uploadTimer", false, 1000);
    // Only created here; startUpload sets the number and opens it, endUpload closes it.
    port = std::make_unique<SerialPort>();

    createMenu();
    createDialogs();
    // Needs the editor and the selectors to exist already. In edition C speedEdit is null at this
    // point.
    preview = std::make_unique<SignPreview>(this, editor, speedEdit, edition);
    connectHandlers();
}

// The lambdas hold a bare pointer to the window, so it must outlive the controls that can call
// them. Open, Save, Exit and About share one command between button and menu item, so a change to
// the command reaches both.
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
    previewItem->OnClick = [this] { showPreview(); };
    clockTimer->OnTimer = [this] { clockTick(); };
    uploadTimer->OnTimer = [this] { uploadTick(); };
}

void MainWindow::createToolBar() {
    const SharedPlaces& s = shared_;
    toolBar = new TPanel(this, "toolBar", s.toolBar.left, s.toolBar.top, s.toolBar.width,
                         s.toolBar.height);
    openButton = NewBitBtn(toolBar, "openButton", s.openButton, "Open", pictures::Open());
    saveButton = NewBitBtn(toolBar, "saveButton", s.saveButton, "Save", pictures::Save());
    cutTextButton =
        NewBitBtn(toolBar, "cutTextButton", s.cutTextButton, "Cut text", pictures::CutText());
    loadButton = NewBitBtn(toolBar, "loadButton", s.loadButton, "Load text", pictures::LoadText());
    progressLabel =
        new TLabel(toolBar, "progressLabel", s.progressLabel.left, s.progressLabel.top, "");
    clockPanel = new TPanel(toolBar, "clockPanel", s.clockPanel.left, s.clockPanel.top,
                            s.clockPanel.width, s.clockPanel.height);
    // A child of the clock panel, so its place (7, 6) counts from that panel's corner and not from
    // the tool bar's.
    clockLabel = new TLabel(clockPanel, "clockLabel", s.clockLabel.left, s.clockLabel.top, "");
    exitButton = NewBitBtn(toolBar, "exitButton", s.exitButton, "Exit", pictures::Exit());
    aboutButton = NewBitBtn(toolBar, "aboutButton", s.aboutButton, "About", pictures::About());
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
    // Takes comEdit, which must therefore be created first. startUpload reads the number from the
    // edit's text, not from this control.
    comUpDown =
        new TUpDown(this, "comUpDown", u1.left, u1.top, u1.width, u1.height, comEdit, 1, 2, 1);
    // Without a speed selector speedLabel, speedEdit and speedUpDown stay null; startUpload checks
    // the same field and uses 0 instead of reading the edit.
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

// Call only when edition_.echo holds a value, since it is dereferenced unchecked. The captions
// given here stand until the first frame of an upload replaces them.
void MainWindow::createEchoLabels() {
    const EchoLabels& echo = *edition_.echo;
    frameLabel = new TLabel(this, "frameLabel", echo.frame.left, echo.frame.top, "0");
    firstCountLabel =
        new TLabel(this, "firstCountLabel", echo.firstCount.left, echo.firstCount.top, "Label6");
    secondCountLabel =
        new TLabel(this, "secondCountLabel", echo.secondCount.left, echo.secondCount.top, "Label7");
    speedValueLabel =
        new TLabel(this, "speedValueLabel", echo.speedValue.left, echo.speedValue.top, "Label8");
}

// Each AddMenu result is the parent for the items after it, so a menu must be added before its
// entries.
void MainWindow::createMenu() {
    mainMenu = new TMainMenu(this, "mainMenu");
    fileMenu = mainMenu->AddMenu("fileMenu", "&File", "Ctrl+F");
    openItem = mainMenu->AddItem(fileMenu, "openItem", "&Open", "Ctrl+O");
    mainMenu->AddSeparator(fileMenu, "separatorAfterOpen");
    saveItem = mainMenu->AddItem(fileMenu, "saveItem", "&Save", "Ctrl+S");
    mainMenu->AddSeparator(fileMenu, "separatorAfterSave");
    exitItem = mainMenu->AddItem(fileMenu, "exitItem", "E&xit", "Ctrl+X");
    viewMenu = mainMenu->AddMenu("viewMenu", "&View", "");
    previewItem = mainMenu->AddItem(viewMenu, "previewItem", "Sign &preview", "F2");
    helpMenu = mainMenu->AddMenu("helpMenu", "&Help", "Ctrl+H");
    aboutItem = mainMenu->AddItem(helpMenu, "aboutItem", "&About...", "Ctrl+A");
}

// Shows the one preview object made in the constructor, unlike the About box, which is built anew
// for each use.
void MainWindow::showPreview() {
    preview->Show();
}

// The first tick shortens the interval from 1000 to 100 ms; later ticks set the same value again.
void MainWindow::clockTick() {
    clockLabel->SetCaption(LocalClockText());
    clockTimer->SetInterval(kClockTickMs);
}
