/*
 * Checks a newly built main window against tables of expected controls, then its starting state,
 * clock, menu and shortcuts. The layout test runs once per edition: a case joins the common
 * control table with the edition's own tables and names the controls that must not exist. Controls
 * are looked up by object name, then turned by FindControl into the wrapper that holds their text.
 * The shortcut tests send key events to the focused editor of an active window, with counters in
 * place of the Exit and About handlers.
 */
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <memory>

#include "CodePage.h"
#include "MainWindow.h"

namespace {

using stream::Edition;

// An empty parent means the window's client area. A null text is not checked at all, while ""
// demands an empty caption, as for progressLabel.
struct Expected {
    const char* name;
    const char* parent;
    QRect geometry;  // width and height 0: a label that sizes itself
    const char* text;
};

// Place, parent and text of every control, per edition, as the window was designed.
const std::vector<Expected> kCommon = {
    {"toolBar", "", {0, 0, 351, 41}, nullptr},
    {"openButton", "toolBar", {8, 8, 25, 25}, "Open"},
    {"saveButton", "toolBar", {32, 8, 25, 25}, "Save"},
    {"cutTextButton", "toolBar", {56, 8, 25, 25}, "Cut text"},
    {"loadButton", "toolBar", {80, 8, 25, 25}, "Load text"},
    {"progressLabel", "toolBar", {112, 13, 0, 0}, ""},
    {"clockPanel", "toolBar", {240, 8, 57, 25}, nullptr},
    {"clockLabel", "clockPanel", {7, 6, 0, 0}, ""},
    {"exitButton", "toolBar", {296, 8, 25, 25}, "Exit"},
    {"aboutButton", "toolBar", {320, 8, 25, 25}, "About"},
    {"editor", "", {8, 48, 337, 225}, nullptr},
};

// Positions are relative to the parent. comLabel at 10, 12 inside selectorBox lies at 18, 292 of
// the client area, level with comUpDown, which is placed over the box but is not its child.
const std::vector<Expected> kSelectorsSD = {
    {"selectorBox", "", {8, 280, 177, 33}, nullptr},
    {"comLabel", "selectorBox", {10, 12, 0, 0}, "COM"},
    {"speedLabel", "selectorBox", {86, 12, 0, 0}, "SPEED"},
    {"comUpDown", "", {45, 288, 16, 21}, nullptr},
    {"comEdit", "", {61, 288, 25, 21}, "1"},
    {"speedUpDown", "", {133, 288, 16, 21}, nullptr},
    {"speedEdit", "", {149, 288, 25, 21}, "1"},
    {"statusBar", "", {0, 309, 351, 25}, nullptr},
};

// Captions before an upload has run; an upload replaces them with the values it echoes.
const std::vector<Expected> kEchoLabelsS = {
    {"frameLabel", "", {229, 292, 0, 0}, "0"},
    {"firstCountLabel", "", {256, 272, 0, 0}, "Label6"},
    {"secondCountLabel", "", {256, 283, 0, 0}, "Label7"},
    {"speedValueLabel", "", {256, 295, 0, 0}, "Label8"},
};

// The box lies over the tool bar's area, yet its parent is the client area, so its position is not
// relative to the tool bar.
const std::vector<Expected> kSelectorsC = {
    {"selectorBox", "", {176, 3, 65, 30}, nullptr},
    {"comLabel", "selectorBox", {5, 11, 0, 0}, "COM"},
    {"comUpDown", "", {213, 9, 16, 21}, nullptr},
    {"comEdit", "", {224, 9, 14, 21}, "1"},
    {"statusBar", "", {0, 279, 351, 25}, nullptr},
};

// One edition's expectations. clientHeight agrees with the status bar's bottom edge in the tables:
// 309 + 25 = 334 for S and D, 279 + 25 = 304 for C. A control added to one edition belongs in its
// controls and in the absent list of the others.
struct EditionCase {
    Edition edition;
    std::vector<std::vector<Expected>> controls;
    std::vector<const char*> absent;
    int editorLimit;
    int clientHeight;
};

std::string NameOf(const QWidget* widget) {
    return widget->objectName().toStdString();
}

class MainWindowLayout : public ::testing::TestWithParam<EditionCase> {};

TEST_P(MainWindowLayout, HasEveryControlInItsPlaceWithItsText) {
    MainWindow form(GetParam().edition);
    const QMainWindow* window = form.Handle();
    EXPECT_EQ(window->windowTitle(), QStringLiteral(" LUMETRA 8x48"));
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(form.Client()->size(), QSize(351, GetParam().clientHeight));
    // The window is not shown in this test, so this is the place set at construction, before a
    // window manager could move it.
    EXPECT_EQ(window->pos(), QPoint(444, 231));

    for (const auto& group : GetParam().controls) {
        for (const Expected& e : group) {
            SCOPED_TRACE(e.name);
            // findChild searches all levels, so finding a control does not prove where it sits;
            // the parent is compared separately below.
            auto* control = window->findChild<QWidget*>(QString::fromLatin1(e.name));
            ASSERT_NE(control, nullptr);
            const QWidget* parent = control->parentWidget();
            // The conditional yields a std::string, so the names are compared by their characters
            // and not by pointer.
            EXPECT_EQ(parent == form.Client() ? "" : NameOf(parent), e.parent);
            // A self-sizing label's extent depends on the font, so only its top left corner can be
            // fixed.
            if (e.geometry.width() == 0) {
                EXPECT_EQ(control->pos(), e.geometry.topLeft());
            } else {
                EXPECT_EQ(control->geometry(), e.geometry);
            }
            if (e.text == nullptr) {
                continue;
            }
            // The wrapper's type decides where the text is looked for. A tool button's face
            // carries only an icon, so its text must be in the hint and the accessible name.
            if (auto* button = dynamic_cast<TBitBtn*>(FindControl(control))) {
                EXPECT_EQ(button->Hint(), e.text);
                EXPECT_EQ(button->Handle()->accessibleName().toStdString(), e.text);
                EXPECT_TRUE(button->Handle()->text().isEmpty());
                EXPECT_EQ(button->Handle()->iconSize(), QSize(22, 22));
                EXPECT_FALSE(button->Handle()->icon().isNull());
            } else if (auto* label = dynamic_cast<TLabel*>(FindControl(control))) {
                EXPECT_EQ(label->Caption(), e.text);
            } else if (auto* edit = dynamic_cast<TEdit*>(FindControl(control))) {
                EXPECT_EQ(edit->Text(), e.text);
            }
        }
    }
    for (const char* name : GetParam().absent) {
        EXPECT_EQ(window->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    }
    EXPECT_EQ(form.editor->MaxLength(), GetParam().editorLimit);
    EXPECT_EQ(form.statusBar->PanelText(), "Без имени");
    EXPECT_EQ(form.comUpDown->Min(), 1);
    EXPECT_EQ(form.comUpDown->Max(), 2);
    EXPECT_EQ(form.comUpDown->Position(), 1);
    // Edition C has no speed selector and leaves this pointer null.
    if (form.speedUpDown != nullptr) {
        EXPECT_EQ(form.speedUpDown->Max(), 6);
    }
}

// S alone has the echo labels, so nothing is absent there. D takes the same selectors as S but
// must lack those four labels, and C must lack the speed controls as well.
INSTANTIATE_TEST_SUITE_P(
    Editions, MainWindowLayout,
    ::testing::Values(EditionCase{Edition::S, {kCommon, kSelectorsSD, kEchoLabelsS}, {}, 500, 334},
                      EditionCase{
                          Edition::D,
                          {kCommon, kSelectorsSD},
                          {"frameLabel", "firstCountLabel", "secondCountLabel", "speedValueLabel"},
                          508,
                          334},
                      EditionCase{Edition::C,
                                  {kCommon, kSelectorsC},
                                  {"speedLabel", "speedUpDown", "speedEdit", "frameLabel",
                                   "firstCountLabel", "secondCountLabel", "speedValueLabel"},
                                  508,
                                  304}));

TEST(MainWindow, StartsWithOneLineOfSampleTextAndTheClockEmpty) {
    MainWindow form(Edition::D);
    const std::string text = form.editor->Text();
    EXPECT_EQ(form.editor->LinesCount(), 1);
    // At least one character before the line break. This has to stop the test on shorter text,
    // because size() - 2 would wrap round below two bytes. The closing break does not count as a
    // second line.
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(form.clockLabel->Caption(), "");
    EXPECT_EQ(form.progressLabel->Caption(), "");
    EXPECT_TRUE(form.clockTimer->Enabled());
    EXPECT_EQ(form.clockTimer->Interval(), 1000);
    EXPECT_FALSE(form.uploadTimer->Enabled());
}

TEST(MainWindow, TheClockShowsLocalTimeAndThenTicksEveryTenthOfASecond) {
    MainWindow form(Edition::C);
    // The clock's first tick is due after 1000 ms, so the caption is empty until then; 5000 ms
    // leaves room for a slow machine. That first tick also shortens the interval to 100 ms.
    ASSERT_TRUE(QTest::qWaitFor([&form] { return !form.clockLabel->Caption().empty(); }, 5000));
    const QRegularExpression clock(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$"));
    EXPECT_TRUE(clock.match(form.clockLabel->Handle()->text()).hasMatch())
        << form.clockLabel->Caption();
    EXPECT_EQ(form.clockTimer->Interval(), 100);
}

// An empty shortcutShown means the entry must have no shortcut, as with the menus themselves.
struct MenuCase {
    const char* name;
    const char* caption;
    const char* shortcutShown;
};

TEST(MainWindow, MenuHasItsCaptionsAndShowsTheCommandShortcuts) {
    MainWindow form(Edition::D);
    const std::vector<MenuCase> items = {
        {"openItem", "&Open", "Ctrl+O"}, {"saveItem", "&Save", "Ctrl+S"},
        {"exitItem", "E&xit", "Ctrl+X"}, {"aboutItem", "&About...", "Ctrl+A"},
        {"fileMenu", "&File", ""},       {"helpMenu", "&Help", ""},
        {"viewMenu", "&View", ""},       {"previewItem", "Sign &preview", "F2"},
    };
    for (const MenuCase& item : items) {
        SCOPED_TRACE(item.name);
        // A menu's name is on its QAction, so menus and their items are found in the same way.
        auto* action = form.Handle()->findChild<QAction*>(QString::fromLatin1(item.name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text().toStdString(), item.caption);
        EXPECT_EQ(action->shortcut().toString().toStdString(), item.shortcutShown);
    }
    const QList<QAction*> bar = form.Handle()->menuBar()->actions();
    // View, with the sign preview, between File and Help.
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar[0]->text(), QStringLiteral("&File"));
    EXPECT_EQ(bar[1]->text(), QStringLiteral("&View"));
    EXPECT_EQ(bar[2]->text(), QStringLiteral("&Help"));
    // Flattens a menu into one string, with "-" for a separator, so that order and grouping are
    // compared at once.
    const auto itemsOf = [](QAction* menu) {
        QStringList captions;
        for (QAction* a : menu->menu()->actions()) {
            captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        }
        return captions.join(' ');
    };
    EXPECT_EQ(itemsOf(bar[0]), QStringLiteral("&Open - &Save - E&xit"));
    EXPECT_EQ(itemsOf(bar[1]), QStringLiteral("Sign &preview"));
    EXPECT_EQ(itemsOf(bar[2]), QStringLiteral("&About..."));
}

class Shortcuts : public ::testing::Test {
protected:
    // Qt matches window shortcuts only in the active window, so activation is awaited before the
    // editor gets the focus. The whole text is selected so that a cut reaching the editor would
    // show as lost text.
    void SetUp() override {
        form_ = std::make_unique<MainWindow>(Edition::D);
        form_->editor->SetText("abc");
        form_->Handle()->show();
        QApplication::setActiveWindow(form_->Handle());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_->Handle()));
        form_->editor->Handle()->setFocus();
        form_->editor->Handle()->selectAll();
        form_->exitItem->OnClick = [this] { ++exits_; };
        form_->aboutItem->OnClick = [this] { ++abouts_; };
    }

    std::unique_ptr<MainWindow> form_;
    int exits_ = 0;
    int abouts_ = 0;
};

// Had the editor taken the key, the selected "abc" would be gone.
TEST_F(Shortcuts, CtrlXInTheEditorRunsExitInsteadOfCutting) {
    QTest::keyClick(form_->editor->Handle(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(exits_, 1);
    EXPECT_EQ(form_->editor->Text(), "abc");
}

TEST_F(Shortcuts, CtrlAInTheEditorOpensAboutInsteadOfSelecting) {
    // Drops the selection made in SetUp; otherwise the last check would fail even when the key
    // selects nothing.
    form_->editor->Handle()->moveCursor(QTextCursor::End);
    QTest::keyClick(form_->editor->Handle(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(abouts_, 1);
    EXPECT_FALSE(form_->editor->Handle()->textCursor().hasSelection());
}

TEST_F(Shortcuts, CtrlHAndCtrlFAreSwallowedByTheMenu) {
    // With the cursor after "abc" and nothing selected, a deletion or an inserted letter would
    // show in the text.
    form_->editor->Handle()->moveCursor(QTextCursor::End);
    QTest::keyClick(form_->editor->Handle(), Qt::Key_H, Qt::ControlModifier);
    QTest::keyClick(form_->editor->Handle(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(form_->editor->Text(), "abc");
    EXPECT_EQ(exits_ + abouts_, 0);
}

TEST_F(Shortcuts, OrdinaryEditingKeysStillReachTheEditor) {
    // Without this, Backspace would delete the whole selection and leave "z"; from the end, "abc"
    // becomes "ab" and then "abz".
    form_->editor->Handle()->moveCursor(QTextCursor::End);
    QTest::keyClick(form_->editor->Handle(), Qt::Key_Backspace);
    QTest::keyClicks(form_->editor->Handle(), "z");
    EXPECT_EQ(form_->editor->Text(), "abz");
}

}  // namespace
