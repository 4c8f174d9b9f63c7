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
#include "Unit3.h"

namespace {

struct Expected {
    const char* name;
    const char* parent;
    QRect geometry;  // width and height 0: a label that sizes itself
    const char* text;
};

// Place, parent and text of every control, per edition, as the window was designed.
const std::vector<Expected> kCommon = {
    {"Panel1", "", {0, 0, 351, 41}, nullptr},
    {"BitBtn4", "Panel1", {8, 8, 25, 25}, "Open"},
    {"BitBtn3", "Panel1", {32, 8, 25, 25}, "Save"},
    {"BitBtn5", "Panel1", {56, 8, 25, 25}, "Cut text"},
    {"BitBtn2", "Panel1", {80, 8, 25, 25}, "Load text"},
    {"Label5", "Panel1", {112, 13, 0, 0}, ""},
    {"Panel2", "Panel1", {240, 8, 57, 25}, nullptr},
    {"Label4", "Panel2", {7, 6, 0, 0}, ""},
    {"BitBtn6", "Panel1", {296, 8, 25, 25}, "Exit"},
    {"BitBtn1", "Panel1", {320, 8, 25, 25}, "About"},
    {"Memo1", "", {8, 48, 337, 225}, nullptr},
};

const std::vector<Expected> kSelectorsSD = {
    {"GroupBox1", "", {8, 280, 177, 33}, nullptr},
    {"Label1", "GroupBox1", {10, 12, 0, 0}, "COM"},
    {"Label2", "GroupBox1", {86, 12, 0, 0}, "SPEED"},
    {"UpDown1", "", {45, 288, 16, 21}, nullptr},
    {"Edit1", "", {61, 288, 25, 21}, "1"},
    {"UpDown2", "", {133, 288, 16, 21}, nullptr},
    {"Edit2", "", {149, 288, 25, 21}, "1"},
    {"StatusBar1", "", {0, 309, 351, 25}, nullptr},
};

const std::vector<Expected> kEchoLabelsS = {
    {"Label3", "", {229, 292, 0, 0}, "0"},
    {"Label6", "", {256, 272, 0, 0}, "Label6"},
    {"Label7", "", {256, 283, 0, 0}, "Label7"},
    {"Label8", "", {256, 295, 0, 0}, "Label8"},
};

const std::vector<Expected> kSelectorsC = {
    {"GroupBox1", "", {176, 3, 65, 30}, nullptr},   {"Label1", "GroupBox1", {5, 11, 0, 0}, "COM"},
    {"UpDown1", "", {213, 9, 16, 21}, nullptr},     {"Edit1", "", {224, 9, 14, 21}, "1"},
    {"StatusBar1", "", {0, 279, 351, 25}, nullptr},
};

struct EditionCase {
    Edition edition;
    std::vector<std::vector<Expected>> controls;
    std::vector<const char*> absent;
    int memoLimit;
    int clientHeight;
};

std::string NameOf(const QWidget* widget) {
    return widget->objectName().toStdString();
}

class MainWindowLayout : public ::testing::TestWithParam<EditionCase> {};

TEST_P(MainWindowLayout, HasEveryControlInItsPlaceWithItsText) {
    TForm1 form(GetParam().edition);
    const QMainWindow* window = form.Handle();
    EXPECT_EQ(window->windowTitle(), QStringLiteral(" LUMETRA 8x48"));
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(form.Client()->size(), QSize(351, GetParam().clientHeight));
    EXPECT_EQ(window->pos(), QPoint(444, 231));

    for (const auto& group : GetParam().controls) {
        for (const Expected& e : group) {
            SCOPED_TRACE(e.name);
            auto* control = window->findChild<QWidget*>(QString::fromLatin1(e.name));
            ASSERT_NE(control, nullptr);
            const QWidget* parent = control->parentWidget();
            EXPECT_EQ(parent == form.Client() ? "" : NameOf(parent), e.parent);
            if (e.geometry.width() == 0) {
                EXPECT_EQ(control->pos(), e.geometry.topLeft());
            } else {
                EXPECT_EQ(control->geometry(), e.geometry);
            }
            if (e.text == nullptr) {
                continue;
            }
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
    EXPECT_EQ(form.Memo1->MaxLength(), GetParam().memoLimit);
    EXPECT_EQ(form.StatusBar1->PanelText(), "Без имени");
    EXPECT_EQ(form.UpDown1->Min(), 1);
    EXPECT_EQ(form.UpDown1->Max(), 2);
    EXPECT_EQ(form.UpDown1->Position(), 1);
    if (form.UpDown2 != nullptr) {
        EXPECT_EQ(form.UpDown2->Max(), 6);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Editions, MainWindowLayout,
    ::testing::Values(EditionCase{Edition::S, {kCommon, kSelectorsSD, kEchoLabelsS}, {}, 500, 334},
                      EditionCase{Edition::D,
                                  {kCommon, kSelectorsSD},
                                  {"Label3", "Label6", "Label7", "Label8"},
                                  508,
                                  334},
                      EditionCase{
                          Edition::C,
                          {kCommon, kSelectorsC},
                          {"Label2", "UpDown2", "Edit2", "Label3", "Label6", "Label7", "Label8"},
                          508,
                          304}));

TEST(MainWindow, StartsWithOneLineOfSampleTextAndTheClockEmpty) {
    TForm1 form(Edition::D);
    const std::string text = form.Memo1->Text();
    EXPECT_EQ(form.Memo1->LinesCount(), 1);
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(form.Label4->Caption(), "");
    EXPECT_EQ(form.Label5->Caption(), "");
    EXPECT_TRUE(form.Timer1->Enabled());
    EXPECT_EQ(form.Timer1->Interval(), 1000);
    EXPECT_FALSE(form.Timer2->Enabled());
}

TEST(MainWindow, TheClockShowsLocalTimeAndThenTicksEveryTenthOfASecond) {
    TForm1 form(Edition::C);
    ASSERT_TRUE(QTest::qWaitFor([&form] { return !form.Label4->Caption().empty(); }, 5000));
    const QRegularExpression clock(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$"));
    EXPECT_TRUE(clock.match(form.Label4->Handle()->text()).hasMatch()) << form.Label4->Caption();
    EXPECT_EQ(form.Timer1->Interval(), 100);
}

struct MenuCase {
    const char* name;
    const char* caption;
    const char* shortcutShown;
};

TEST(MainWindow, MenuHasItsCaptionsAndShowsTheCommandShortcuts) {
    TForm1 form(Edition::D);
    const std::vector<MenuCase> items = {
        {"Open1", "&Open", "Ctrl+O"}, {"Save1", "&Save", "Ctrl+S"},
        {"Exit1", "E&xit", "Ctrl+X"}, {"About2", "&About...", "Ctrl+A"},
        {"File1", "&File", ""},       {"Help2", "&Help", ""},
    };
    for (const MenuCase& item : items) {
        SCOPED_TRACE(item.name);
        auto* action = form.Handle()->findChild<QAction*>(QString::fromLatin1(item.name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text().toStdString(), item.caption);
        EXPECT_EQ(action->shortcut().toString().toStdString(), item.shortcutShown);
    }
    const QList<QAction*> bar = form.Handle()->menuBar()->actions();
    ASSERT_EQ(bar.size(), 2);
    EXPECT_EQ(bar[0]->text(), QStringLiteral("&File"));
    EXPECT_EQ(bar[1]->text(), QStringLiteral("&Help"));
    QStringList fileMenu;
    for (QAction* a : bar[0]->menu()->actions()) {
        fileMenu << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    EXPECT_EQ(fileMenu.join(' '), QStringLiteral("&Open - &Save - E&xit"));
}

class Shortcuts : public ::testing::Test {
protected:
    void SetUp() override {
        form_ = std::make_unique<TForm1>(Edition::D);
        form_->Memo1->SetText("abc");
        form_->Handle()->show();
        QApplication::setActiveWindow(form_->Handle());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_->Handle()));
        form_->Memo1->Handle()->setFocus();
        form_->Memo1->Handle()->selectAll();
        form_->Exit1->OnClick = [this] { ++exits_; };
        form_->About2->OnClick = [this] { ++abouts_; };
    }

    std::unique_ptr<TForm1> form_;
    int exits_ = 0;
    int abouts_ = 0;
};

TEST_F(Shortcuts, CtrlXInTheEditorRunsExitInsteadOfCutting) {
    QTest::keyClick(form_->Memo1->Handle(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(exits_, 1);
    EXPECT_EQ(form_->Memo1->Text(), "abc");
}

TEST_F(Shortcuts, CtrlAInTheEditorOpensAboutInsteadOfSelecting) {
    form_->Memo1->Handle()->moveCursor(QTextCursor::End);
    QTest::keyClick(form_->Memo1->Handle(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(abouts_, 1);
    EXPECT_FALSE(form_->Memo1->Handle()->textCursor().hasSelection());
}

TEST_F(Shortcuts, CtrlHAndCtrlFAreSwallowedByTheMenu) {
    form_->Memo1->Handle()->moveCursor(QTextCursor::End);
    QTest::keyClick(form_->Memo1->Handle(), Qt::Key_H, Qt::ControlModifier);
    QTest::keyClick(form_->Memo1->Handle(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(form_->Memo1->Text(), "abc");
    EXPECT_EQ(exits_ + abouts_, 0);
}

TEST_F(Shortcuts, OrdinaryEditingKeysStillReachTheEditor) {
    form_->Memo1->Handle()->moveCursor(QTextCursor::End);
    QTest::keyClick(form_->Memo1->Handle(), Qt::Key_Backspace);
    QTest::keyClicks(form_->Memo1->Handle(), "z");
    EXPECT_EQ(form_->Memo1->Text(), "abz");
}

}  // namespace
