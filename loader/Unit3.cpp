/*
 * Creates the form's controls for one edition and routes their events to the handler methods. The
 * constructor works from the top down, tool bar, editor, selectors and status bar, then adds
 * timers, port, menu and dialogs, and connects the handlers once their controls exist. Timer1 runs
 * from the start and refreshes the clock; Timer2 is created disabled and runs only between
 * BitBtn2Click and EndUpload. Controls an edition lacks stay null, so code using them must test
 * the same layout field that decided their creation.
 */
#include "Unit3.h"

#include "ButtonPictures.h"
#include "CodePage.h"
#include "SysUtils.h"

namespace {

constexpr int kClientWidth = 351;
constexpr int kStatusBarHeight = 25;
constexpr int kFontHeight = 11;
constexpr int kFirstClockTickMs = 1000;
constexpr int kClockTickMs = 100;

// UTF-8 here, converted on its way into Memo1; the CR LF at the end is the line break form that
// FrameSequence expects.
const char* const kSampleText = "LUMETRA 8x48: бегущая строка\r\n";

}  // namespace

// edition_ is bound before the body runs, because nearly every step below reads its layout.
TForm1::TForm1(Edition edition) : edition_(WindowLayoutFor(edition)) {
    SetName("Form1");
    SetCaption(" LUMETRA 8x48");
    SetIcon(pictures::Window());
    SetFontHeight(kFontHeight);
    // The height is the status bar's top plus its 25, so the bar ends exactly at the lower edge of
    // the client area.
    SetPlace(edition_.window.left, edition_.window.top, kClientWidth,
             edition_.statusBarTop + kStatusBarHeight);

    CreateToolBar();
    // Covers 48 to 273 from the top, leaving 7 below the tool bar, which ends at 41.
    Memo1 = new TMemo(this, "Memo1", 8, 48, 337, 225);
    Memo1->SetMaxLength(edition_.memoLimit);
    Memo1->SetText(codepage::FromUtf8(kSampleText));
    CreateSelectors();
    // CreateEchoLabels runs under the same flag that Timer2Timer checks before it writes to these
    // labels.
    if (edition_.echoesFrames) {
        CreateEchoLabels();
    }
    StatusBar1 = new TStatusBar(this, "StatusBar1", 0, edition_.statusBarTop, kClientWidth,
                                kStatusBarHeight, kUntitled);

    Timer1 = new TTimer(this, "Timer1", true, kFirstClockTickMs);
    // Starts disabled, and its 1000 is replaced by the 30 ms upload tick before BitBtn2Click
    // enables it.
    Timer2 = new TTimer(this, "Timer2", false, 1000);
    // The port object exists for the whole life of the form but is opened only for an upload.
    VaComm1 = std::make_unique<TVaComm>();

    CreateMenu();
    CreateDialogs();
    ConnectHandlers();
}

// Buttons and menu items have separate handlers that meet in the same code: Open and Save in
// OpenFile and SaveFile, while Exit1Click and About2Click call the button's handler. The lambdas
// keep a bare pointer to the form, so it must outlive these controls.
void TForm1::ConnectHandlers() {
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
    BitBtn2->OnClick = [this] { BitBtn2Click(); };
    BitBtn3->OnClick = [this] { BitBtn3Click(); };
    BitBtn4->OnClick = [this] { BitBtn4Click(); };
    BitBtn5->OnClick = [this] { BitBtn5Click(); };
    BitBtn6->OnClick = [this] { BitBtn6Click(); };
    Open1->OnClick = [this] { Open1Click(); };
    Save1->OnClick = [this] { Save1Click(); };
    Exit1->OnClick = [this] { Exit1Click(); };
    About2->OnClick = [this] { About2Click(); };
    Timer1->OnTimer = [this] { Timer1Timer(); };
    Timer2->OnTimer = [this] { Timer2Timer(); };
}

void TForm1::CreateToolBar() {
    Panel1 = new TPanel(this, "Panel1", 0, 0, kClientWidth, 41);
    // The four buttons from here stand 24 apart but are 25 wide, so neighbours share one pixel
    // column: 8 + 25 = 33, and the next starts at 32. Keep the step when adding one.
    BitBtn4 = new TBitBtn(Panel1, "BitBtn4", 8, 8, 25, 25, "Open", pictures::Open());
    BitBtn3 = new TBitBtn(Panel1, "BitBtn3", 32, 8, 25, 25, "Save", pictures::Save());
    BitBtn5 = new TBitBtn(Panel1, "BitBtn5", 56, 8, 25, 25, "Cut text", pictures::CutText());
    BitBtn2 = new TBitBtn(Panel1, "BitBtn2", 80, 8, 25, 25, "Load text", pictures::LoadText());
    Label5 = new TLabel(Panel1, "Label5", 112, 13, "");
    Panel2 = new TPanel(Panel1, "Panel2", 240, 8, 57, 25);
    Label4 = new TLabel(Panel2, "Label4", 7, 6, "");
    BitBtn6 = new TBitBtn(Panel1, "BitBtn6", 296, 8, 25, 25, "Exit", pictures::Exit());
    BitBtn1 = new TBitBtn(Panel1, "BitBtn1", 320, 8, 25, 25, "About", pictures::About());
}

void TForm1::CreateSelectors() {
    const ComSelector& com = edition_.com;
    const Bounds& box = com.groupBox1;
    GroupBox1 = new TGroupBox(this, "GroupBox1", box.left, box.top, box.width, box.height);
    Label1 = new TLabel(GroupBox1, "Label1", com.label1.left, com.label1.top, "COM");
    // The up-downs and edit fields belong to the window and lie over the group box.
    const Bounds& e1 = com.edit1;
    Edit1 = new TEdit(this, "Edit1", e1.left, e1.top, e1.width, e1.height, "1");
    const Bounds& u1 = com.upDown1;
    // Edit1 must exist before it is passed here. The upload parses Edit1's text, so text that is
    // not an integer makes StrToInt fail there.
    UpDown1 = new TUpDown(this, "UpDown1", u1.left, u1.top, u1.width, u1.height, Edit1, 1, 2, 1);
    // When absent, Label2, Edit2 and UpDown2 remain null and the upload takes 0 as the speed.
    if (edition_.speed) {
        const SpeedSelector& speed = *edition_.speed;
        Label2 = new TLabel(GroupBox1, "Label2", speed.label2.left, speed.label2.top, "SPEED");
        const Bounds& e2 = speed.edit2;
        Edit2 = new TEdit(this, "Edit2", e2.left, e2.top, e2.width, e2.height, "1");
        const Bounds& u2 = speed.upDown2;
        UpDown2 =
            new TUpDown(this, "UpDown2", u2.left, u2.top, u2.width, u2.height, Edit2, 1, 6, 1);
    }
}

// Label3 changes before a frame is written, the other three after the write succeeds; until then
// they show the captions given here.
void TForm1::CreateEchoLabels() {
    Label3 = new TLabel(this, "Label3", 229, 292, "0");
    Label6 = new TLabel(this, "Label6", 256, 272, "Label6");
    Label7 = new TLabel(this, "Label7", 256, 283, "Label7");
    Label8 = new TLabel(this, "Label8", 256, 295, "Label8");
}

// Entries are added in the order of the calls, so each separator's call stands between the items
// it parts.
void TForm1::CreateMenu() {
    MainMenu1 = new TMainMenu(this, "MainMenu1");
    File1 = MainMenu1->AddMenu("File1", "&File", "Ctrl+F");
    Open1 = MainMenu1->AddItem(File1, "Open1", "&Open", "Ctrl+O");
    MainMenu1->AddSeparator(File1, "N3");
    Save1 = MainMenu1->AddItem(File1, "Save1", "&Save", "Ctrl+S");
    MainMenu1->AddSeparator(File1, "N1");
    Exit1 = MainMenu1->AddItem(File1, "Exit1", "E&xit", "Ctrl+X");
    Help2 = MainMenu1->AddMenu("Help2", "&Help", "Ctrl+H");
    About2 = MainMenu1->AddItem(Help2, "About2", "&About...", "Ctrl+A");
}

// Sets the interval on each tick, though only the first call changes it, from 1000 to 100 ms.
void TForm1::Timer1Timer() {
    Label4->SetCaption(LocalClockText());
    Timer1->SetInterval(kClockTickMs);
}
