// The modal loops of the file dialogs, the Cut text question and the error box keep serving the
// window's timers: an upload's ticks go on behind them. Each box is answered only once the
// upload timer has ticked a number of times while it was open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

#include "FileTestSupport.h"
#include "MainWindow.h"
#include "ModalBoxes.h"

namespace {

// The upload's tick.
constexpr int kTickMs = 30;
// Ticks that must come while the box is open before it is answered.
constexpr int kTicksBehindTheBox = 5;

// The cast is unchecked, so box must be a QMessageBox, and button must be one it really has:
// QMessageBox::button() returns null for others.
void Press(QWidget* box, QMessageBox::StandardButton button) {
    static_cast<QMessageBox*>(box)->button(button)->click();
}

// One box and how to reach it. run opens the box and blocks in its modal loop; meanwhile find is
// polled, giving null until the box is up, and answer must close it or run would not return.
struct ModalCase {
    const char* name;
    // Readies the window and answers what the command shows before the box.
    std::function<void(MainWindow&, const QTemporaryDir&)> prepare;
    std::function<void(MainWindow&)> run;
    std::function<QWidget*()> find;
    std::function<void(QWidget*)> answer;
};

// GoogleTest finds this by its name and prints the case's name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const ModalCase& c, std::ostream* os) {
    *os << c.name;
}

class TicksBehindAModalBox : public ::testing::TestWithParam<ModalCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        form_ = std::make_unique<MainWindow>(stream::Edition::D);
        form_->Handle()->show();
        // The upload timer, counting instead of sending.
        form_->uploadTimer->OnTimer = [this] { ++ticks_; };
        form_->uploadTimer->SetInterval(kTickMs);
        form_->uploadTimer->SetEnabled(true);
    }

    void TearDown() override {
        StopAnswering();
        form_.reset();
    }

    QTemporaryDir folder_;
    std::unique_ptr<MainWindow> form_;
    int ticks_ = 0;
};

// run does not return while the box is open, so the counting happens in the callbacks that
// AnswerLater runs inside the modal loop.
TEST_P(TicksBehindAModalBox, KeepComingUntilItIsAnswered) {
    const ModalCase& c = GetParam();
    c.prepare(*form_, folder_);
    int ticksAtOpen = -1;
    int ticksWhileOpen = 0;
    const Watch seen = AnswerLater(
        [&]() -> QWidget* {
            QWidget* box = c.find();
            if (box == nullptr) {
                return nullptr;
            }
            // -1 marks a box not seen yet. The first sighting fixes the starting count, since
            // ticks may have come before it: a box first seen at tick 2 is answered from tick 7
            // on.
            if (ticksAtOpen < 0) {
                ticksAtOpen = ticks_;
            }
            // Null keeps the watcher polling, so a modal loop that held up the timer would leave
            // the box unanswered and seen->shown false.
            return ticks_ >= ticksAtOpen + kTicksBehindTheBox ? box : nullptr;
        },
        [&](QWidget* box, Seen&) {
            // Taken before the answer, while the box is still open, so later ticks are not
            // counted.
            ticksWhileOpen = ticks_ - ticksAtOpen;
            c.answer(box);
        });

    c.run(*form_);

    ASSERT_TRUE(seen->shown) << "the box was not answered: no ticks came while it was open";
    EXPECT_GE(ticksWhileOpen, kTicksBehindTheBox);
    // The command and its box must leave the timer running, not merely let it tick for a while.
    EXPECT_TRUE(form_->uploadTimer->Enabled());
}

// At namespace scope, so the captureless lambda in the table below can use it.
const QString kQuestionTitle = QStringLiteral("Подтвердите сохранение");

// The answers are the ones that change least: both file dialogs are rejected, so no file is
// chosen, and the question gets No.
INSTANTIATE_TEST_SUITE_P(
    Boxes, TicksBehindAModalBox,
    ::testing::Values(ModalCase{"OpenDialog", [](MainWindow&, const QTemporaryDir&) {},
                                [](MainWindow& f) { f.openButton->Handle()->click(); },
                                [] { return ShownFileDialog("openDialog"); },
                                [](QWidget* d) { static_cast<QFileDialog*>(d)->reject(); }},
                      ModalCase{"SaveDialog", [](MainWindow&, const QTemporaryDir&) {},
                                [](MainWindow& f) { f.saveButton->Handle()->click(); },
                                [] { return ShownFileDialog("saveDialog"); },
                                [](QWidget* d) { static_cast<QFileDialog*>(d)->reject(); }},
                      ModalCase{"CutTextQuestion",
                                [](MainWindow& f, const QTemporaryDir&) {
                                    f.editor->SetText("text\r\n");
                                },
                                [](MainWindow& f) { f.cutTextButton->Handle()->click(); },
                                [] { return ShownMessageBox(kQuestionTitle); },
                                [](QWidget* b) { Press(b, QMessageBox::No); }},
                      ModalCase{"ErrorBox",
                                [](MainWindow&, const QTemporaryDir& d) {
                                    // The folder is empty, so choosing this name leads to the
                                    // error box. Two answers are then pending during one click:
                                    // this one closes the file dialog, while the test's own
                                    // finder, which looks for a message box by title, passes the
                                    // dialog over and waits for the error.
                                    ChooseFileLater("openDialog",
                                                    d.filePath(QStringLiteral("missing.txt")));
                                },
                                [](MainWindow& f) { f.openButton->Handle()->click(); },
                                [] { return ShownMessageBox(kErrorTitle); },
                                [](QWidget* b) { Press(b, QMessageBox::Ok); }}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
