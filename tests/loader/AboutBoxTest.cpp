// The About box: its layout, how it opens from the main window and how it closes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>

#include "AboutBox.h"
#include "MainWindow.h"
#include "ModalBoxes.h"

namespace {

// Yields the box while it is the visible active modal window, and null for any other modal window,
// whose control fails the cast. The cast result is tested before the visibility, so the window
// pointer is used just when a box was found.
AboutBox* ShownAboutBox() {
    QWidget* window = QApplication::activeModalWidget();
    auto* box = dynamic_cast<AboutBox*>(FindControl(window));
    return box != nullptr && window->isVisible() ? box : nullptr;
}

// Answers the About box once it is shown: answer(box) must close it.
Watch AnswerAboutBoxLater(std::function<void(AboutBox&, Seen&)> answer) {
    // The finder hands over the Qt widget, so the second lambda has to map it back with
    // FindControl. Its static_cast relies on the finder having accepted that same widget through a
    // dynamic_cast. The answer is captured by copy because it runs after this function has
    // returned.
    return AnswerLater(
        []() -> QWidget* {
            AboutBox* box = ShownAboutBox();
            return box != nullptr ? box->Handle() : nullptr;
        },
        [answer](QWidget* window, Seen& seen) {
            answer(*static_cast<AboutBox*>(FindControl(window)), seen);
        });
}

struct Place {
    const char* name;
    // Relative to the parent widget, as Qt counts positions.
    QRect geometry;    // width and height 0: a label that sizes itself
    const char* text;  // nullptr: no text
};

// gtest finds this through the argument's namespace and prints the row's name on failure instead
// of its raw bytes.
void PrintTo(const Place& p, std::ostream* os) {
    *os << p.name;
}

class AboutBoxLayout : public ::testing::TestWithParam<Place> {};

TEST_P(AboutBoxLayout, ControlIsInItsPlace) {
    const Place& p = GetParam();
    AboutBox box;
    // findChild searches by object name through all levels, so it also reaches the labels inside
    // infoPanel. The assertion stops the test before a null control is used.
    auto* control = box.Handle()->findChild<QWidget*>(QString::fromLatin1(p.name));
    ASSERT_NE(control, nullptr);
    // A self-sizing label gets its size from its text and font, so just its corner is compared:
    // {80, 24, 0, 0} checks for (80, 24).
    if (p.geometry.width() == 0) {
        EXPECT_EQ(control->pos(), p.geometry.topLeft());
    } else {
        EXPECT_EQ(control->geometry(), p.geometry);
    }
    if (p.text != nullptr) {
        // A row that has a text must name a label or a button, since whatever is not a label is
        // read as a button.
        const auto* label = qobject_cast<QLabel*>(control);
        const auto* button = qobject_cast<QAbstractButton*>(control);
        const QString text = label != nullptr ? label->text() : button->text();
        EXPECT_EQ(text, QString::fromUtf8(p.text));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Controls, AboutBoxLayout,
    ::testing::Values(Place{"infoPanel", {0, 0, 281, 73}, nullptr},
                      Place{"programIcon", {8, 8, 65, 57}, nullptr},
                      Place{"productName", {80, 8, 0, 0}, "Product Name - Loader Lumetra"},
                      Place{"version", {80, 24, 0, 0}, "Version " QUILLON_VERSION},
                      Place{"copyright", {80, 40, 0, 0}, "Quillon developers"},
                      Place{"okButton", {103, 76, 75, 25}, "OK"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(AboutBox, IsAFixedDialogTitledAboutWithTheWindowFont) {
    AboutBox box;
    EXPECT_EQ(box.Handle()->windowTitle(), QStringLiteral("About"));
    // The client area ends with its contents: 281 is the width of infoPanel, and 101 is the top of
    // okButton plus its height, 76 + 25. The button is centred too, with 103 pixels to its left
    // and 281 - 178 = 103 to its right.
    EXPECT_EQ(box.Client()->size(), QSize(281, 101));
    EXPECT_EQ(box.Handle()->font().pixelSize(), 11);
    const Qt::WindowFlags flags = box.Handle()->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Lowered outer and raised inner bevel.
    EXPECT_EQ(box.infoPanel->Handle()->frameShape(), QFrame::Box);
    EXPECT_EQ(box.infoPanel->Handle()->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(box.infoPanel->Handle()->lineWidth(), 1);
    // A picture that failed to load would leave a null pixmap. Scaled contents stretch the picture
    // over the whole 65 by 57 label.
    EXPECT_FALSE(box.programIcon->Handle()->pixmap().isNull());
    EXPECT_TRUE(box.programIcon->Handle()->hasScaledContents());
    EXPECT_TRUE(box.okButton->Handle()->isDefault());
    // The parents matter to the positions in the table above: a label counts from the panel's
    // corner, the button from the client area's.
    EXPECT_EQ(box.productName->Handle()->parentWidget(), box.infoPanel->Handle());
    EXPECT_EQ(box.okButton->Handle()->parentWidget(), box.Client());
}

TEST(AboutBox, ShowsCentredOnTheScreenAndCannotBeResized) {
    AboutBox box;
    // Filled in while the box is on the screen and checked after it has closed. The lambda takes
    // them by reference, which works because they outlive the ShowModal call.
    QRect shownAt;
    QSize smallest;
    QSize largest;
    QRect screen;
    const Watch seen = AnswerAboutBoxLater([&](AboutBox& shown, Seen&) {
        shownAt = shown.Handle()->frameGeometry();
        smallest = shown.Handle()->minimumSize();
        largest = shown.Handle()->maximumSize();
        screen = shown.Handle()->screen()->availableGeometry();
        shown.okButton->Handle()->click();
    });

    // Blocks until the box is closed, so the answer has to be set up before this call.
    box.ShowModal();

    ASSERT_TRUE(seen->shown);
    EXPECT_TRUE(seen->applicationModal);
    // Whole-pixel centres may differ by one when a width or height is halved. The leeway is one
    // pixel over both axes together: off by one across and one down adds up to 2 and fails.
    EXPECT_LE((shownAt.center() - screen.center()).manhattanLength(), 1);
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(smallest, largest);
}

struct Closing {
    const char* name;
    std::function<void(AboutBox&)> act;
    // What ShowModal must return after this way of closing.
    int result;
};

void PrintTo(const Closing& c, std::ostream* os) {
    *os << c.name;
}

class AboutBoxCloses : public ::testing::TestWithParam<Closing> {};

TEST_P(AboutBoxCloses, AndShowModalReturns) {
    const Closing& c = GetParam();
    AboutBox box;
    const Watch seen = AnswerAboutBoxLater([&c](AboutBox& shown, Seen&) { c.act(shown); });

    const int result = box.ShowModal();

    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(result, c.result);
    // The box is a local of the test, so its window still exists after closing and can be asked
    // whether it is hidden.
    EXPECT_FALSE(box.Handle()->isVisible());
}

// Closing from the title bar is the one row that expects mrCancel. The key rows differ in the
// widget that receives the key: the panel has no use for Return, so that row depends on the key
// travelling up to the box.
INSTANTIATE_TEST_SUITE_P(
    Ways, AboutBoxCloses,
    ::testing::Values(
        Closing{"OkButton", [](AboutBox& b) { b.okButton->Handle()->click(); }, mrOk},
        Closing{"SpaceOnTheButton",
                [](AboutBox& b) { QTest::keyClick(b.okButton->Handle(), Qt::Key_Space); }, mrOk},
        Closing{"ReturnOnTheButton",
                [](AboutBox& b) { QTest::keyClick(b.okButton->Handle(), Qt::Key_Return); }, mrOk},
        // Enter that reaches the box itself presses the default button.
        Closing{"EnterOnTheBox", [](AboutBox& b) { QTest::keyClick(b.Handle(), Qt::Key_Enter); },
                mrOk},
        Closing{"ReturnOnThePanel",
                [](AboutBox& b) { QTest::keyClick(b.infoPanel->Handle(), Qt::Key_Return); }, mrOk},
        Closing{"TitleBarCloseButton", [](AboutBox& b) { b.Handle()->close(); }, mrCancel}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(AboutBox, EscapeDoesNotCloseIt) {
    AboutBox box;
    // Starts as false, so the test also fails if the box never appeared and the answer never ran.
    bool openAfterEscape = false;
    AnswerAboutBoxLater([&](AboutBox& shown, Seen&) {
        QTest::keyClick(shown.Handle(), Qt::Key_Escape);
        QTest::keyClick(shown.okButton->Handle(), Qt::Key_Escape);
        // Lets a close that Escape may have queued take effect before the box is looked at.
        QApplication::processEvents();
        openAfterEscape = shown.Handle()->isVisible() && ShownAboutBox() == &shown;
        // Escape is expected to leave the box open, so the button has to end ShowModal.
        shown.okButton->Handle()->click();
    });

    box.ShowModal();

    EXPECT_TRUE(openAfterEscape);
}

// --- To assistive technology --------------------------------------------------------------

// The descendant of the interface with this role and name, if there is one.
QAccessibleInterface* FindAccessible(QAccessibleInterface* root, QAccessible::Role role,
                                     const QString& name) {
    // Also covers a null child met during the recursion below.
    if (root == nullptr) {
        return nullptr;
    }
    // The node is tested before its children, so the root itself can be the match; the search goes
    // depth first and stops at the first hit.
    if (root->role() == role && root->text(QAccessible::Name) == name) {
        return root;
    }
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface* found = FindAccessible(root->child(i), role, name)) {
            return found;
        }
    }
    return nullptr;
}

TEST(AboutBox, IsAnnouncedAsAModalDialogWithItsTitleAndButton) {
    AboutBox box;
    // These starting values all fail the checks at the end, so a missing interface shows up as a
    // failed expectation and not as a null access inside the modal loop.
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    bool modal = false;
    bool okButton = false;
    const Watch seen = AnswerAboutBoxLater([&](AboutBox& shown, Seen&) {
        QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(shown.Handle());
        if (dialog != nullptr) {
            role = dialog->role();
            name = dialog->text(QAccessible::Name);
            modal = dialog->state().modal;
            okButton = FindAccessible(dialog, QAccessible::Button, QStringLiteral("OK")) != nullptr;
        }
        // Outside the if, because the box must be closed even when it has no accessible interface.
        shown.okButton->Handle()->click();
    });

    box.ShowModal();

    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(role, QAccessible::Dialog);
    EXPECT_EQ(name, QStringLiteral("About"));
    EXPECT_TRUE(modal);
    EXPECT_TRUE(okButton);
}

// The role must not depend on the window being visible, so this box is never shown.
TEST(AboutBox, IsADialogToAssistiveTechnologyAlsoBeforeItIsShown) {
    AboutBox box;
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(box.Handle());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->role(), QAccessible::Dialog);
}

// The counterpart of the dialog tests: a form that is not a dialog must keep the plain window
// role. The blank at the start of the expected name is part of the title.
TEST(AboutBox, TheMainWindowStaysAWindowToAssistiveTechnology) {
    MainWindow form(stream::Edition::D);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.Handle());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral(" LUMETRA 8x48"));
}

TEST(AboutBox, AnErrorBoxIsAnAlertToAssistiveTechnology) {
    QAccessible::Role role = QAccessible::NoRole;
    const Watch seen = AnswerLater(
        [] { return ShownMessageBox(); },
        [&role](QWidget* box, Seen&) {
            if (QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(box)) {
                role = alert->role();
            }
            // The cast relies on the finder returning message boxes. The click closes the box,
            // which lets the Dispatch call below return.
            static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
        });

    // The exception is expected to leave Dispatch as an error box, not to reach the test.
    Dispatch([] { throw Exception("Cannot open file x"); });

    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(role, QAccessible::AlertMessage);
    // A plain TEST has no TearDown, so it makes this call itself.
    StopAnswering();
}

// --- From the main window -----------------------------------------------------------------

struct Route {
    const char* name;
    std::function<void(MainWindow&)> run;
};

void PrintTo(const Route& r, std::ostream* os) {
    *os << r.name;
}

// Shortcuts work in the active window only.
void PressCtrlAInTheEditor(MainWindow& form) {
    // The assertion sits in a helper, so a failure returns from the helper alone and the calling
    // test goes on to its own checks.
    QApplication::setActiveWindow(form.Handle());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Handle()));
    // Ctrl+A is also Select All in a Qt text editor. With the focus there, the row shows that the
    // About command gets the key first.
    form.editor->Handle()->setFocus();
    QTest::keyClick(form.editor->Handle(), Qt::Key_A, Qt::ControlModifier);
}

class AboutFromMainWindow : public ::testing::TestWithParam<Route> {
protected:
    void SetUp() override {
        form_ = std::make_unique<MainWindow>(stream::Edition::D);
        form_->Handle()->show();
    }

    void TearDown() override {
        // Answers end before the window goes, so that none still waiting can act on a destroyed
        // window.
        StopAnswering();
        form_.reset();
    }

    std::unique_ptr<MainWindow> form_;
};

TEST_P(AboutFromMainWindow, ShowsAFreshBoxModallyAndDestroysItAfter) {
    // A QPointer turns null when its widget is destroyed, which tells a deleted box from one that
    // is merely hidden.
    QPointer<QWidget> first;
    std::string name;
    bool mainWindowBlocked = false;
    AnswerAboutBoxLater([&](AboutBox& shown, Seen&) {
        first = shown.Handle();
        name = shown.Name();
        mainWindowBlocked = QApplication::activeModalWidget() == shown.Handle();
        shown.okButton->Handle()->click();
    });

    GetParam().run(*form_);

    // The name stays empty if no box was answered, so this check also proves that the box
    // appeared.
    EXPECT_EQ(name, "AboutBox");
    EXPECT_TRUE(mainWindowBlocked);
    EXPECT_TRUE(first.isNull());

    // Again: a new box, also gone after.
    QPointer<QWidget> second;
    const Watch again = AnswerAboutBoxLater([&](AboutBox& shown, Seen&) {
        second = shown.Handle();
        // Closed from the title bar this time, where the first box was closed with OK: both ways
        // must end in the box being destroyed.
        shown.Handle()->close();
    });
    GetParam().run(*form_);
    EXPECT_TRUE(again->shown);
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(form_->Handle()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Routes, AboutFromMainWindow,
    ::testing::Values(Route{"Button", [](MainWindow& f) { f.aboutButton->Handle()->click(); }},
                      Route{"Menu", [](MainWindow& f) { f.aboutItem->Action()->trigger(); }},
                      Route{"CtrlAInTheEditor", PressCtrlAInTheEditor}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
