/*
 * Drives a TUpDown and the TEdit tied to it with simulated clicks and key presses, then compares
 * the field's text and the control's position with what is expected. The fixture starts each test
 * at 1 in a range of 1 to 6. The plain tests cover stepping, its limits and free typing. The
 * parameterised one sets a position, replaces the text by typing and steps once, to see which of
 * the two the step starts from.
 */
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>
#include <tuple>

#include "ComCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

namespace {

class UpDownTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_unique<TForm>();
        edit_ = new TEdit(window_.get(), "speedEdit", 149, 288, 25, 21, "1");
        // The field must exist first, because it is handed to this constructor.
        upDown_ = new TUpDown(window_.get(), "speedUpDown", 133, 288, 16, 21, edit_, 1, 6, 1);
    }

    // Finds the button by its accessible name, so a name that matches none clicks nothing and
    // reports no error. A count of zero clicks nothing either.
    void Click(const char* arrow, int times) {
        for (QToolButton* button : upDown_->Handle()->findChildren<QToolButton*>()) {
            if (button->accessibleName() == QLatin1String(arrow)) {
                for (int i = 0; i < times; ++i) {
                    QTest::mouseClick(button, Qt::LeftButton);
                }
            }
        }
    }

    std::unique_ptr<TForm> window_;
    TEdit* edit_ = nullptr;
    TUpDown* upDown_ = nullptr;
};

TEST_F(UpDownTest, StepsUpToItsMaximumAndStops) {
    Click("Up", 3);
    EXPECT_EQ(edit_->Text(), "4");
    // From 4, five more steps would give 9; the maximum holds the value at 6.
    Click("Up", 5);
    EXPECT_EQ(edit_->Text(), "6");
    EXPECT_EQ(upDown_->Position(), 6);
}

TEST_F(UpDownTest, DoesNotGoBelowItsMinimumNorWrap) {
    Click("Down", 2);
    EXPECT_EQ(edit_->Text(), "1");
    // Six clicks from 1 are one more than it takes to reach 6. The click after them would show a
    // lower number if the value wrapped.
    Click("Up", 6);
    Click("Up", 1);
    EXPECT_EQ(edit_->Text(), "6");
}

TEST_F(UpDownTest, ArrowKeysInTheFieldStepToo) {
    QTest::keyClick(edit_->Handle(), Qt::Key_Up);
    QTest::keyClick(edit_->Handle(), Qt::Key_Up);
    QTest::keyClick(edit_->Handle(), Qt::Key_Down);
    EXPECT_EQ(edit_->Text(), "2");
}

TEST_F(UpDownTest, TypedTextIsNotLimited) {
    edit_->Handle()->clear();
    QTest::keyClicks(edit_->Handle(), "-2 abc 99");
    EXPECT_EQ(edit_->Text(), "-2 abc 99");
    // Typing alone leaves the stored position where it was.
    EXPECT_EQ(upDown_->Position(), 1);
}

// --- What was typed, then an arrow --------------------------------------------------------

enum class Arrow { Up, Down };
enum class Way { Key, Click };

struct TypedCase {
    const char* name;
    int stored;  // the position before the text was typed
    const char* typed;
    Arrow arrow;
    const char* shown;  // the field's text after the arrow
    int position;
};

void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << c.name;
}

void PrintTo(Way way, std::ostream* os) {
    *os << (way == Way::Key ? "key" : "click");
}

class UpDownAfterTyping : public UpDownTest,
                          public ::testing::WithParamInterface<std::tuple<TypedCase, Way>> {};

// A typed integer is first brought into 1 to 6 and then stepped: 9 with Down becomes 6, then 5,
// and -3 with Up becomes 1, then 2. Text that is no integer, such as 3x, steps from the stored
// position instead, and stays as typed if that position is already at the limit. 2147483648 is one
// past the largest signed 32-bit value and counts as no integer, so from position 1 it gives 2,
// not 6.
TEST_P(UpDownAfterTyping, StepsFromATypedIntegerBroughtIntoItsRange) {
    const auto& [c, way] = GetParam();
    // The fixture starts at 1, so a stored position of 6 takes five clicks and one of 1 takes
    // none.
    Click("Up", c.stored - 1);
    ASSERT_EQ(upDown_->Position(), c.stored);
    edit_->Handle()->clear();
    QTest::keyClicks(edit_->Handle(), c.typed);
    ASSERT_EQ(edit_->Text(), c.typed);

    if (way == Way::Key) {
        QTest::keyClick(edit_->Handle(), c.arrow == Arrow::Up ? Qt::Key_Up : Qt::Key_Down);
    } else {
        Click(c.arrow == Arrow::Up ? "Up" : "Down", 1);
    }

    EXPECT_EQ(edit_->Text(), c.shown);
    EXPECT_EQ(upDown_->Position(), c.position);
}

// Range 1 to 6, as the SPEED selector.
INSTANTIATE_TEST_SUITE_P(
    Texts, UpDownAfterTyping,
    ::testing::Combine(
        ::testing::Values(TypedCase{"FiveUp", 1, "5", Arrow::Up, "6", 6},
                          TypedCase{"FiveDown", 1, "5", Arrow::Down, "4", 4},
                          TypedCase{"MaximumUp", 1, "6", Arrow::Up, "6", 6},
                          TypedCase{"MaximumDown", 1, "6", Arrow::Down, "5", 5},
                          TypedCase{"MinimumDown", 6, "1", Arrow::Down, "1", 1},
                          TypedCase{"MinimumUp", 6, "1", Arrow::Up, "2", 2},
                          TypedCase{"AboveTheRangeUp", 1, "9", Arrow::Up, "6", 6},
                          TypedCase{"AboveTheRangeDown", 1, "9", Arrow::Down, "5", 5},
                          TypedCase{"BelowTheRangeDown", 6, "0", Arrow::Down, "1", 1},
                          TypedCase{"NegativeUp", 6, "-3", Arrow::Up, "2", 2},
                          TypedCase{"HexadecimalUp", 1, "$4", Arrow::Up, "5", 5},
                          TypedCase{"LeadingBlanksUp", 1, "  3", Arrow::Up, "4", 4},
                          TypedCase{"TextUpFromTheStoredPosition", 3, "abc", Arrow::Up, "4", 4},
                          TypedCase{"TextDownAtTheMinimumStaysTyped", 1, "abc", Arrow::Down, "abc",
                                    1},
                          TypedCase{"TextUpAtTheMaximumStaysTyped", 6, "abc", Arrow::Up, "abc", 6},
                          TypedCase{"EmptyDown", 2, "", Arrow::Down, "1", 1},
                          TypedCase{"TrailingLetterUp", 1, "3x", Arrow::Up, "2", 2},
                          TypedCase{"BeyondThirtyTwoBitsUp", 1, "2147483648", Arrow::Up, "2", 2}),
        ::testing::Values(Way::Key, Way::Click)),
    [](const auto& row) {
        return std::string(std::get<0>(row.param).name) +
               (std::get<1>(row.param) == Way::Key ? "ByKey" : "ByClick");
    });

}  // namespace
