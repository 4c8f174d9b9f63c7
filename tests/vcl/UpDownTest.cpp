#include <gtest/gtest.h>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "ComCtrls.h"
#include "StdCtrls.h"

namespace {

class UpDownTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_unique<QWidget>();
        edit_ = new TEdit(window_.get(), "Edit2", 149, 288, 25, 21, "1");
        upDown_ = new TUpDown(window_.get(), "UpDown2", 133, 288, 16, 21, edit_, 1, 6, 1);
    }

    void Click(const char* arrow, int times) {
        for (QToolButton* button : upDown_->findChildren<QToolButton*>()) {
            if (button->accessibleName() == QLatin1String(arrow)) {
                for (int i = 0; i < times; ++i) {
                    QTest::mouseClick(button, Qt::LeftButton);
                }
            }
        }
    }

    std::unique_ptr<QWidget> window_;
    TEdit* edit_ = nullptr;
    TUpDown* upDown_ = nullptr;
};

TEST_F(UpDownTest, StepsUpToItsMaximumAndStops) {
    Click("Up", 3);
    EXPECT_EQ(edit_->Text(), "4");
    Click("Up", 5);
    EXPECT_EQ(edit_->Text(), "6");
    EXPECT_EQ(upDown_->Position(), 6);
}

TEST_F(UpDownTest, DoesNotGoBelowItsMinimumNorWrap) {
    Click("Down", 2);
    EXPECT_EQ(edit_->Text(), "1");
    Click("Up", 6);
    Click("Up", 1);
    EXPECT_EQ(edit_->Text(), "6");
}

TEST_F(UpDownTest, ArrowKeysInTheFieldStepToo) {
    QTest::keyClick(edit_, Qt::Key_Up);
    QTest::keyClick(edit_, Qt::Key_Up);
    QTest::keyClick(edit_, Qt::Key_Down);
    EXPECT_EQ(edit_->Text(), "2");
}

TEST_F(UpDownTest, TypedTextIsNotLimited) {
    edit_->clear();
    QTest::keyClicks(edit_, "-2 abc 99");
    EXPECT_EQ(edit_->Text(), "-2 abc 99");
    EXPECT_EQ(upDown_->Position(), 1);
}

}  // namespace
