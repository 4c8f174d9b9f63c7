/*
 * Runs handlers that throw through Dispatch and checks the message box that comes of it, and that
 * control returns to the caller afterwards. Each test calls AnswerBoxLater before Dispatch, since
 * the Watch it returns has to be in place when the box opens.
 */
#include <gtest/gtest.h>
#include <QMessageBox>
#include <stdexcept>

#include "Forms.h"
#include "ModalBoxes.h"

namespace {

TEST(ErrorDisplay, ShowsAHandlersErrorInAStopBoxTitledWithTheApplication) {
    const Watch seen = AnswerBoxLater(QMessageBox::Ok);
    bool after = false;
    Dispatch([] { throw Exception("Cannot open file /tmp/x"); });
    after = true;

    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(seen->title.toStdString(), Application->Title());
    // The final full stop comes from the display: the message thrown above ends without one.
    EXPECT_EQ(seen->text, QStringLiteral("Cannot open file /tmp/x."));
    EXPECT_EQ(seen->icon, QMessageBox::Critical);
    EXPECT_TRUE(seen->applicationModal);
    EXPECT_TRUE(after);
}

TEST(ErrorDisplay, ShowsAForeignErrorWithAnEmptyMessage) {
    const Watch seen = AnswerBoxLater(QMessageBox::Ok);
    Dispatch([] { throw std::logic_error("not one of ours"); });
    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(seen->text, QString());
}

TEST(ErrorDisplay, KeepsWhatTheHandlerChangedBeforeTheError) {
    const Watch seen = AnswerBoxLater(QMessageBox::Ok);
    int changed = 0;
    Dispatch([&changed] {
        changed = 1;
        throw Exception("stop");
    });
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(changed, 1);
}

}  // namespace
