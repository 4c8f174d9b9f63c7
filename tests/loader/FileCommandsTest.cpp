// Open, Save, Cut text and Exit on the real main window, with the dialogs and boxes answered
// from timers. The file layer's own tests are in tests/vcl.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <functional>
#include <memory>
#include <string>

#include "FileTestSupport.h"
#include "Letters.h"
#include "MainWindow.h"
#include "ModalBoxes.h"
#include "QtText.h"

using namespace std::string_literals;

namespace {

// What the status bar must show once Cut text has emptied the editor.
const std::string kUntitled = "Без имени";
// Bytes of text the editor holds, a line break counting two.
constexpr std::size_t kEditorCapacity = 16 * 1024 * 1024;

// Qt's file dialog remembers its folders in the user's settings; the tests keep theirs apart.
class PrivateSettings : public ::testing::Environment {
public:
    // gtest runs this before the first test, so the variable is set before any test opens a file
    // dialog. On Unix systems Qt looks for its settings folder there.
    void SetUp() override { qputenv("XDG_CONFIG_HOME", folder_.path().toLocal8Bit()); }

private:
    // Removes its folder when destroyed, so it has to live as long as the environment object,
    // which gtest keeps until the tests are over.
    QTemporaryDir folder_;
};

// Initialised before main, so the environment is registered by the time the tests run. gtest takes
// ownership of the object, which must not be deleted here; the variable exists for the sake of the
// call.
[[maybe_unused]] const auto* const kPrivateSettings =
    ::testing::AddGlobalTestEnvironment(new PrivateSettings);

class FileCommands : public FileWindowTest {
protected:
    // Hidden and system files are listed too, so a temporary or backup file left beside the saved
    // one would make a comparison fail.
    QStringList FolderContents() const {
        return QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
};

// --- Open ---------------------------------------------------------------------------------

struct OpenCase {
    const char* name;
    // The bytes on disk. A std::string keeps a zero byte in the middle, where a char pointer would
    // end.
    std::string file;
    std::string editor;  // editor->Text(), Windows-1251 with CR LF
    const char* shown;   // what the editor shows, UTF-8 with "\n"
};

// Makes gtest name the row in its messages instead of dumping the bytes of the struct.
void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.name;
}

// FileCommands is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second ::testing::Test base.
class openFile : public FileCommands, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(openFile, ReplacesTheEditorTextAndShowsThePath) {
    const OpenCase& c = GetParam();
    const QString path = Path("in.txt");
    WriteBytes(path, c.file);

    const Watch dialog = OpenByButton(path);

    ASSERT_TRUE(dialog->shown);
    // The same text is checked in two forms: the bytes that the editor control gives out, with CR
    // LF, and the characters in the Qt widget, with a single line feed per break.
    EXPECT_EQ(form_->editor->Text(), c.editor);
    EXPECT_EQ(form_->editor->Handle()->toPlainText(), QString::fromUtf8(c.shown));
    EXPECT_EQ(Status(), Shown(path));
}

// CR LF counts as one break but LF CR as two, so the end of Mixed, "d\n\re", gets a blank line
// before the e. BlankLinesOfEachKind holds LF, LF, CR, CR and CR LF, hence five breaks. A zero
// byte ends the text; the s suffix keeps the bytes after it in the literal, so that there is
// something to drop.
INSTANTIATE_TEST_SUITE_P(
    Breaks, openFile,
    ::testing::Values(
        OpenCase{"CrLf", "one\r\ntwo\r\n", "one\r\ntwo\r\n", "one\ntwo\n"},
        OpenCase{"LfOnly", "one\ntwo\n", "one\r\ntwo\r\n", "one\ntwo\n"},
        OpenCase{"CrOnly", "one\rtwo\r", "one\r\ntwo\r\n", "one\ntwo\n"},
        OpenCase{"Mixed", "a\r\nb\nc\rd\n\re", "a\r\nb\r\nc\r\nd\r\n\r\ne", "a\nb\nc\nd\n\ne"},
        OpenCase{"BlankLinesOfEachKind", "\n\n\r\r\r\n", "\r\n\r\n\r\n\r\n\r\n", "\n\n\n\n\n"},
        OpenCase{"NoBreakAtTheEnd", "last line", "last line", "last line"},
        OpenCase{"ZeroByteInTheMiddle", "abc\0def\r\n"s, "abc", "abc"},
        OpenCase{"ZeroByteFirst", "\0abc"s, "", ""}, OpenCase{"EmptyFile", "", "", ""},
        OpenCase{"Cyrillic", "\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0!\r\n",
                 "\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0!\r\n", "Привет, мир!\n"},
        OpenCase{"TabsAndBlanksKept", "\ta  b\t\r\n", "\ta  b\t\r\n", "\ta  b\t\n"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(FileCommands, OpenLoadsAFileLongerThanTheTypingLimitWhole) {
    // Edition D stops typing at 508 bytes.
    std::string text;
    // A line is 19 characters and CR LF, 21 bytes, so 100 of them make 2100, well past the 508
    // that can be typed.
    for (int line = 0; line < 100; ++line) {
        text += "0123456789abcdefghi\r\n";
    }
    ASSERT_EQ(text.size(), 2100u);
    WriteBytes(Path("long.txt"), text);

    OpenByButton(Path("long.txt"));

    EXPECT_EQ(form_->editor->Text(), text);
    // The break at the end of the last line does not count as the start of a 101st line.
    EXPECT_EQ(form_->editor->LinesCount(), 100);
}

// Every byte value but zero, the line breaks as CR LF pairs.
std::string EveryByteValue() {
    std::string bytes;
    for (int value = 1; value <= 255; ++value) {
        // Left out because opening turns a lone CR or LF into a pair, and the saved copy could
        // then not equal the original.
        if (value == '\r' || value == '\n') {
            continue;
        }
        bytes.push_back(static_cast<char>(value));
        // Breaks follow the values 32, 64 and so on up to 224, seven in all. With 253 single bytes
        // and 14 for the breaks, the result is 267 bytes long.
        if (value % 32 == 0) {
            bytes += "\r\n";
        }
    }
    return bytes;
}

TEST_F(FileCommands, EveryByteValueOpensAsItsCharacterAndSavesBackIdentical) {
    const std::string bytes = EveryByteValue();
    WriteBytes(Path("all.txt"), bytes);

    OpenByButton(Path("all.txt"));
    // The raw text is needed for the check on 0xA0: toPlainText would turn a no-break space into
    // an ordinary one.
    const QString shown = form_->editor->Handle()->document()->toRawText();
    EXPECT_TRUE(shown.contains(QChar(0x0410)));  // 0xC0
    EXPECT_TRUE(shown.contains(QChar(0x044F)));  // 0xFF
    EXPECT_TRUE(shown.contains(QChar(0x20AC)));  // 0x88
    EXPECT_TRUE(shown.contains(QChar(0x00A0)));  // 0xA0
    SaveByButton(Path("copy.txt"));

    EXPECT_EQ(ReadBytes(Path("copy.txt")), bytes);
}

TEST_F(FileCommands, AMebibyteLineWithoutABreakOpensAndSavesBackTheSameBytes) {
    const std::string line = Letters(1024 * 1024);
    WriteBytes(Path("line.txt"), line);
    // No error is expected here. The watch answers one if it does come up, so the test fails with
    // the message's text instead of waiting at the box.
    const Watch error = AnswerBoxLater(QMessageBox::Ok, kErrorTitle);

    OpenByButton(Path("line.txt"));
    SaveByButton(Path("copy.txt"));

    EXPECT_FALSE(error->shown) << error->text.toStdString();
    // Compared inside EXPECT_TRUE so that a failure does not print two strings of about a million
    // characters.
    EXPECT_TRUE(ReadBytes(Path("copy.txt")) == line);
    // Text without any break still counts as one line, whereas an emptied editor counts none, as
    // the Cut text test below expects.
    EXPECT_EQ(form_->editor->LinesCount(), 1);
    EXPECT_EQ(Status(), Shown(Path("copy.txt")));
}

TEST_F(FileCommands, AnLfOnlyFileSavesBackWithCrLf) {
    WriteBytes(Path("unix.txt"), "first\nsecond\n");

    OpenByButton(Path("unix.txt"));
    SaveByButton(Path("windows.txt"));

    EXPECT_EQ(ReadBytes(Path("windows.txt")), "first\r\nsecond\r\n");
    // The breaks are converted in the editor's copy, so opening must leave the source file as it
    // was.
    EXPECT_EQ(ReadBytes(Path("unix.txt")), "first\nsecond\n");
}

TEST_F(FileCommands, AMissingFileShowsCannotOpenAndChangesNothing) {
    form_->editor->SetText("kept\r\n");
    // A known text in the status bar and in the editor lets the checks below tell "unchanged" from
    // "emptied".
    form_->statusBar->SetPanelText("before");
    const QString path = Path("missing.txt");
    // Set up before the dialog is answered, because the error box appears while the Open command
    // is still running.
    const Watch error = AnswerBoxLater(QMessageBox::Ok, kErrorTitle);

    const Watch dialog = OpenByButton(path);

    ASSERT_TRUE(dialog->shown);
    ASSERT_TRUE(error->shown);
    // The message shows the path with the system's own separators, while Qt paths use forward
    // slashes.
    EXPECT_EQ(error->text, QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(path) +
                               QStringLiteral("."));
    EXPECT_EQ(error->icon, QMessageBox::Critical);
    EXPECT_TRUE(error->applicationModal);
    EXPECT_EQ(form_->editor->Text(), "kept\r\n");
    EXPECT_EQ(Status(), "before");
    // A failed open must not leave an empty file behind under the name that was asked for.
    EXPECT_FALSE(QFile::exists(path));
}

struct CapacityCase {
    const char* name;
    std::string file;
    bool refused;
    // Expected editor text, compared just for a row that is not refused.
    std::string editor;  // when not refused
};

void PrintTo(const CapacityCase& c, std::ostream* os) {
    *os << c.name;
}

class OpenHugeFile : public FileCommands, public ::testing::WithParamInterface<CapacityCase> {};

TEST_P(OpenHugeFile, BeyondTheEditorCapacityIsRefusedAndTheTextKept) {
    const CapacityCase& c = GetParam();
    form_->editor->SetText("kept\r\n");
    form_->statusBar->SetPanelText("before");
    WriteBytes(Path("huge.txt"), c.file);
    // Set up for both kinds of row: a refusal needs its box answered, and an accepted file must
    // show none.
    const Watch error = AnswerBoxLater(QMessageBox::Ok, kErrorTitle);

    OpenByButton(Path("huge.txt"));

    if (c.refused) {
        ASSERT_TRUE(error->shown);
        EXPECT_EQ(error->text, QStringLiteral("Text exceeds memo capacity."));
        EXPECT_EQ(form_->editor->Text(), "kept\r\n");
        EXPECT_EQ(Status(), "before");
    } else {
        EXPECT_FALSE(error->shown);
        EXPECT_EQ(form_->editor->Text(), c.editor);
        EXPECT_EQ(Status(), Shown(Path("huge.txt")));
    }
}

// The limit applies to the text as the editor would hold it, not to the file size. 8,388,609 line
// feeds are about half the limit on disk but become 16,777,218 bytes as pairs, two over the
// 16,777,216 allowed. The last row's file is larger than the limit, yet just the five bytes before
// its zero byte count.
INSTANTIATE_TEST_SUITE_P(
    Capacity, OpenHugeFile,
    ::testing::Values(
        CapacityCase{"OneByteTooMany", std::string(kEditorCapacity + 1, 'a'), true, ""},
        CapacityCase{"LineBreaksDoubleIt", std::string(kEditorCapacity / 2 + 1, '\n'), true, ""},
        CapacityCase{"ZeroByteEndsItInTime", "short\0"s + std::string(kEditorCapacity, 'a'), false,
                     "short"}),
    [](const auto& row) { return std::string(row.param.name); });

// --- The dialogs --------------------------------------------------------------------------

struct DialogRoute {
    const char* name;
    // The name by which the answering helper picks out the dialog.
    const char* dialog;
    std::function<void(MainWindow&)> run;
    QFileDialog::AcceptMode mode;
    // Without the dot, and empty for the Open dialog, which adds no extension.
    const char* defaultSuffix;
};

void PrintTo(const DialogRoute& r, std::ostream* os) {
    *os << r.name;
}

class FileDialogs : public FileCommands, public ::testing::WithParamInterface<DialogRoute> {};

TEST_P(FileDialogs, CancellingTheFirstDialogEmptiesTheStatusBar) {
    const DialogRoute& r = GetParam();
    const std::string text = form_->editor->Text();
    const Watch dialog = CancelFileDialogLater(r.dialog);

    r.run(*form_);

    ASSERT_TRUE(dialog->shown);
    EXPECT_EQ(dialog->acceptMode, r.mode);
    EXPECT_EQ(dialog->nameFilters, QStringList{QStringLiteral("Text Files (*.txt)")});
    EXPECT_EQ(dialog->defaultSuffix, QString::fromLatin1(r.defaultSuffix));
    EXPECT_TRUE(dialog->applicationModal);
    EXPECT_EQ(dialog->typedName, QString());
    // A cancelled dialog still puts its file name in the status bar. Nothing has been chosen yet,
    // so that name is empty; the next test covers the case with an earlier choice.
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(form_->editor->Text(), text);
    EXPECT_TRUE(FolderContents().isEmpty());
}

TEST_P(FileDialogs, TheNextUseOpensWithTheLastChosenFileAndACancelShowsIt) {
    const DialogRoute& r = GetParam();
    const QString path = Path("chosen.txt");
    // The Open routes need a file that exists. The Save routes overwrite it with the editor's
    // text.
    WriteBytes(path, "one\r\n");
    ChooseFileLater(r.dialog, path);
    r.run(*form_);
    // Both texts are changed between the two uses, so the second one must write the path again for
    // the status check to pass, and must leave "two" in the editor.
    form_->statusBar->SetPanelText("elsewhere");
    form_->editor->SetText("two\r\n");
    const Watch second = CancelFileDialogLater(r.dialog);

    r.run(*form_);

    ASSERT_TRUE(second->shown);
    // The dialog offers the bare file name, with the folder set apart from it.
    EXPECT_EQ(second->typedName, QStringLiteral("chosen.txt"));
    EXPECT_EQ(second->folder, folder_.path());
    EXPECT_EQ(Status(), Shown(path));
    EXPECT_EQ(form_->editor->Text(), "two\r\n");
}

// The button and the menu item must behave alike, so each dialog is tested through both.
INSTANTIATE_TEST_SUITE_P(
    Routes, FileDialogs,
    ::testing::Values(DialogRoute{"OpenButton", "openDialog",
                                  [](MainWindow& f) { f.openButton->Handle()->click(); },
                                  QFileDialog::AcceptOpen, ""},
                      DialogRoute{"OpenMenu", "openDialog",
                                  [](MainWindow& f) { f.openItem->Action()->trigger(); },
                                  QFileDialog::AcceptOpen, ""},
                      DialogRoute{"SaveButton", "saveDialog",
                                  [](MainWindow& f) { f.saveButton->Handle()->click(); },
                                  QFileDialog::AcceptSave, "txt"},
                      DialogRoute{"SaveMenu", "saveDialog",
                                  [](MainWindow& f) { f.saveItem->Action()->trigger(); },
                                  QFileDialog::AcceptSave, "txt"}),
    [](const auto& row) { return std::string(row.param.name); });

struct FilterCase {
    const char* filter;
    QStringList qt;
};

class DialogFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(DialogFilter, BecomesQtNameFilters) {
    EXPECT_EQ(QtNameFilters(GetParam().filter), GetParam().qt);
}

// A filter is a list of description and mask pairs split by bars. The masks are added in brackets
// unless the description already ends with just those: "(*.txt)" stays as it is for *.txt, but for
// *.txt;*.text a second bracket follows. An empty filter gives an empty list.
INSTANTIATE_TEST_SUITE_P(Forms, DialogFilter,
                         ::testing::Values(FilterCase{"Text Files (*.txt)|*.txt",
                                                      {"Text Files (*.txt)"}},
                                           FilterCase{"Text|*.txt;*.text", {"Text (*.txt *.text)"}},
                                           FilterCase{"Text Files (*.txt)|*.txt|All Files|*.*",
                                                      {"Text Files (*.txt)", "All Files (*.*)"}},
                                           FilterCase{"Text Files (*.txt)|*.txt;*.text",
                                                      {"Text Files (*.txt) (*.txt *.text)"}},
                                           FilterCase{"", {}}));

// --- Save ---------------------------------------------------------------------------------

TEST_F(FileCommands, SaveWritesTheEditorTextByteForByte) {
    // Two words in Windows-1251 and a last line without a break: the bytes must not be re-encoded
    // on the way out, and no break may be added at the end.
    form_->editor->SetText("\xcf\xf0\xe8\xe2\xe5\xf2\r\n\xec\xe8\xf0\r\nlast");

    const Watch dialog = SaveByButton(Path("new.txt"));

    ASSERT_TRUE(dialog->shown);
    EXPECT_EQ(ReadBytes(Path("new.txt")), "\xcf\xf0\xe8\xe2\xe5\xf2\r\n\xec\xe8\xf0\r\nlast");
    EXPECT_EQ(Status(), Shown(Path("new.txt")));
    // The new file must be alone in the folder, with no temporary file left beside it.
    EXPECT_EQ(FolderContents(), QStringList{QStringLiteral("new.txt")});
}

struct TypedCase {
    const char* typed;
    const char* written;
};

class SaveTypedName : public FileCommands, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(SaveTypedName, GetsTheDefaultExtensionOnlyWhenItHasNone) {
    form_->editor->SetText("x");
    // The name goes in as a user would type it, with the folder given separately, so an added
    // extension comes from the Save command and not from the test.
    ChooseFileLater("saveDialog", QString::fromUtf8(GetParam().typed), folder_.path());
    form_->saveButton->Handle()->click();

    EXPECT_EQ(FolderContents(), QStringList{QString::fromUtf8(GetParam().written)});
    EXPECT_EQ(Status(), Shown(Path(GetParam().written)));
    EXPECT_EQ(ReadBytes(Path(GetParam().written)), "x");
}

// Any extension counts, not just txt: "notes.text" keeps its own, while "letter" becomes
// "letter.txt".
INSTANTIATE_TEST_SUITE_P(Names, SaveTypedName,
                         ::testing::Values(TypedCase{"letter", "letter.txt"},
                                           TypedCase{"letter.txt", "letter.txt"},
                                           TypedCase{"notes.text", "notes.text"},
                                           TypedCase{"письмо", "письмо.txt"}));

TEST_F(FileCommands, SaveReplacesAnExistingFileWithoutAskingAndKeepsItsPermissions) {
    const QString path = Path("old.txt");
    WriteBytes(path, "a longer old text that must go entirely\r\n");
    // 0640 on POSIX; on Windows, where only the read-only attribute counts, writable.
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // Read back instead of assumed, because a system may store fewer permission bits than were
    // asked for.
    const QFile::Permissions permissions = QFileInfo(path).permissions();
    form_->editor->SetText("new\r\n");
    // Nothing may be asked. If a question did come up, it would be answered and recorded, and the
    // check below would fail.
    const Watch question = AnswerBoxLater(QMessageBox::Yes);

    SaveByButton(path);

    EXPECT_FALSE(question->shown);
    // The new text is shorter than the old one, so a file that was overwritten without being cut
    // would show the old tail.
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    EXPECT_EQ(QFileInfo(path).permissions(), permissions);
    EXPECT_EQ(FolderContents(), QStringList{QStringLiteral("old.txt")});
}

TEST_F(FileCommands, AnEmptyEditorSavesAnEmptyFile) {
    WriteBytes(Path("old.txt"), "old\r\n");
    form_->editor->Clear();

    // An existing file must be cut to zero bytes, and the new one must be created although there
    // is nothing to write to it.
    SaveByButton(Path("old.txt"));
    SaveByButton(Path("fresh.txt"));

    EXPECT_TRUE(QFile::exists(Path("fresh.txt")));
    EXPECT_EQ(QFile(Path("fresh.txt")).size(), 0);
    EXPECT_EQ(QFile(Path("old.txt")).size(), 0);
}

struct UncreatableCase {
    const char* name;
    // Builds the path from the fixture's folder, which exists just while a test runs. An empty
    // result means that this system cannot provide such a place.
    std::function<QString(const QTemporaryDir&)> path;
};

void PrintTo(const UncreatableCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveUncreatable : public FileCommands,
                        public ::testing::WithParamInterface<UncreatableCase> {};

TEST_P(SaveUncreatable, ShowsCannotCreateAndChangesNothing) {
    // Needed by the row that uses this file as if it were a folder. In the other rows it shows
    // that a failed save leaves its neighbours alone.
    WriteBytes(Path("plain.txt"), "plain\r\n");
    const QString path = GetParam().path(folder_);
    if (path.isEmpty()) {
        GTEST_SKIP() << "this system has no such place";
    }
    form_->editor->SetText("text\r\n");
    form_->statusBar->SetPanelText("before");
    const Watch error = AnswerBoxLater(QMessageBox::Ok, kErrorTitle);

    SaveByButton(path);

    ASSERT_TRUE(error->shown);
    EXPECT_EQ(error->text, QStringLiteral("Cannot create file ") + QDir::toNativeSeparators(path) +
                               QStringLiteral("."));
    EXPECT_EQ(error->icon, QMessageBox::Critical);
    EXPECT_EQ(Status(), "before");
    EXPECT_EQ(form_->editor->Text(), "text\r\n");
    // Nothing may be left at the target, not even an empty file from a save that broke off.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(ReadBytes(Path("plain.txt")), "plain\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Places, SaveUncreatable,
    ::testing::Values(
        UncreatableCase{"FolderMissing",
                        [](const QTemporaryDir& d) { return d.filePath("no-such-folder/a.txt"); }},
        UncreatableCase{"FolderIsAFile",
                        [](const QTemporaryDir& d) { return d.filePath("plain.txt/a.txt"); }},
        UncreatableCase{"FolderReadOnlyForAll",
                        [](const QTemporaryDir&) { return InAFolderNobodyMayWrite(); }}),
    [](const auto& row) { return std::string(row.param.name); });

// --- Cut text -----------------------------------------------------------------------------

TEST_F(FileCommands, CutTextAnsweredYesSavesThenClearsTheEditor) {
    form_->editor->SetText("keep me\r\n");
    // Both answers are set up before the click, since the question and then the Save dialog open
    // within that one call.
    const Watch question = AnswerBoxLater(QMessageBox::Yes);
    const Watch dialog = ChooseFileLater("saveDialog", Path("cut.txt"));

    form_->cutTextButton->Handle()->click();

    ASSERT_TRUE(question->shown);
    EXPECT_EQ(question->title, QStringLiteral("Подтвердите сохранение"));
    // The blank after the question mark is part of the expected text.
    EXPECT_EQ(question->text, QStringLiteral("Сохранить содержимое окна редактирования? "));
    EXPECT_EQ(question->icon, QMessageBox::NoIcon);
    // Unlike the error boxes, which are application modal, this question leaves the main window
    // enabled while it is open.
    EXPECT_FALSE(question->applicationModal);
    EXPECT_TRUE(question->mainWindowEnabled);
    ASSERT_TRUE(dialog->shown);
    EXPECT_EQ(ReadBytes(Path("cut.txt")), "keep me\r\n");
    EXPECT_EQ(form_->editor->Text(), "");
    // An emptied editor has no lines at all, not one empty line.
    EXPECT_EQ(form_->editor->LinesCount(), 0);
    EXPECT_EQ(Status(), kUntitled);
}

TEST_F(FileCommands, CutTextAnsweredNoClearsWithoutSaving) {
    form_->editor->SetText("drop me\r\n");
    form_->statusBar->SetPanelText("before");
    const Watch question = AnswerBoxLater(QMessageBox::No);
    // The dialog must not open after No. Should it do so, it is cancelled and recorded instead of
    // blocking the test.
    const Watch dialog = CancelFileDialogLater("saveDialog");

    form_->cutTextButton->Handle()->click();

    ASSERT_TRUE(question->shown);
    EXPECT_FALSE(dialog->shown);
    EXPECT_EQ(form_->editor->Text(), "");
    EXPECT_EQ(Status(), kUntitled);
}

// Cancelling the dialog does not call off the cut: the text goes although nothing was written.
// What stops the clearing is a save that fails, tested further down.
TEST_F(FileCommands, CutTextWithTheSaveDialogCancelledStillClears) {
    form_->editor->SetText("text");
    AnswerBoxLater(QMessageBox::Yes);
    const Watch dialog = CancelFileDialogLater("saveDialog");

    form_->cutTextButton->Handle()->click();

    ASSERT_TRUE(dialog->shown);
    EXPECT_EQ(form_->editor->Text(), "");
    EXPECT_EQ(Status(), kUntitled);
    EXPECT_TRUE(FolderContents().isEmpty());
}

TEST_F(FileCommands, CutTextOnAnEmptyEditorAsksNothingAndChangesNothing) {
    form_->editor->Clear();
    form_->statusBar->SetPanelText("before");
    // No is the answer that would clear the editor and change the status bar, so a question asked
    // by mistake would show in both checks.
    const Watch question = AnswerBoxLater(QMessageBox::No);

    form_->cutTextButton->Handle()->click();

    EXPECT_FALSE(question->shown);
    EXPECT_EQ(Status(), "before");
}

TEST_F(FileCommands, CutTextWhoseSaveFailsKeepsTheText) {
    form_->editor->SetText("precious\r\n");
    form_->statusBar->SetPanelText("before");
    // The question and the error are both message boxes, so each answer is tied to a title;
    // otherwise Yes could be aimed at the error box.
    AnswerBoxLater(QMessageBox::Yes, QStringLiteral("Подтвердите сохранение"));
    const Watch error = AnswerBoxLater(QMessageBox::Ok, kErrorTitle);
    ChooseFileLater("saveDialog", Path("no-such-folder/cut.txt"));

    form_->cutTextButton->Handle()->click();

    ASSERT_TRUE(error->shown);
    // The error ends the command before the editor is cleared, so text that could not be written
    // is not lost.
    EXPECT_EQ(form_->editor->Text(), "precious\r\n");
    EXPECT_EQ(Status(), "before");
}

// --- Exit ---------------------------------------------------------------------------------

struct ExitRoute {
    const char* name;
    std::function<void(MainWindow&)> run;
};

void PrintTo(const ExitRoute& r, std::ostream* os) {
    *os << r.name;
}

class ExitCommand : public FileCommands, public ::testing::WithParamInterface<ExitRoute> {};

TEST_P(ExitCommand, WithTheDialogCancelledClosesTheWindowWithoutWriting) {
    const Watch dialog = CancelFileDialogLater("saveDialog");

    GetParam().run(*form_);

    ASSERT_TRUE(dialog->shown);
    // Closing hides the window while the fixture still holds the object, so it can be asked. A
    // cancelled dialog means leaving without saving, not staying.
    EXPECT_FALSE(form_->Handle()->isVisible());
    EXPECT_TRUE(FolderContents().isEmpty());
}

TEST_P(ExitCommand, SavesFirstWhenAFileIsChosen) {
    // The window closes either way, so the bytes in the file are what shows that the save came
    // first.
    form_->editor->SetText("bye\r\n");
    ChooseFileLater("saveDialog", Path("last.txt"));

    GetParam().run(*form_);

    EXPECT_EQ(ReadBytes(Path("last.txt")), "bye\r\n");
    EXPECT_FALSE(form_->Handle()->isVisible());
}

TEST_P(ExitCommand, WhoseSaveFailsKeepsTheWindowOpen) {
    const Watch error = AnswerBoxLater(QMessageBox::Ok, kErrorTitle);
    ChooseFileLater("saveDialog", Path("no-such-folder/last.txt"));

    GetParam().run(*form_);

    ASSERT_TRUE(error->shown);
    // A failed save breaks off the exit, which leaves the user with the text and a chance to
    // choose another place.
    EXPECT_TRUE(form_->Handle()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Routes, ExitCommand,
    ::testing::Values(ExitRoute{"Button", [](MainWindow& f) { f.exitButton->Handle()->click(); }},
                      ExitRoute{"Menu", [](MainWindow& f) { f.exitItem->Action()->trigger(); }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(FileCommands, TheCloseBoxClosesWithoutTheSaveDialog) {
    // Set up to prove an absence: closing the window directly does not go through the Exit
    // command, so no Save dialog may open.
    const Watch dialog = CancelFileDialogLater("saveDialog");

    form_->Handle()->close();

    EXPECT_FALSE(dialog->shown);
    EXPECT_FALSE(form_->Handle()->isVisible());
}

}  // namespace
