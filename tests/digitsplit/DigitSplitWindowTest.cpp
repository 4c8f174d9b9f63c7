// Drives the real digit-split window: types into numberEdit, clicks splitButton, reads the labels
// and answers the error box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>

#include "DigitSplitWindow.h"
#include "Forms.h"
#include "HiddenWindow.h"
#include "ModalBoxes.h"

namespace {

// Keeps one TApplication alive around the whole run: googletest calls SetUp before the first test
// and TearDown after the last. The fixtures destroy their windows at the end of each test, so no
// window outlives the application.
class DigitsplitApplication : public testing::Environment {
public:
    void SetUp() override { application_ = new TApplication("digitsplit"); }
    void TearDown() override { delete application_; }

private:
    TApplication* application_ = nullptr;
};

// Registered during static initialisation, so it is in place before the tests run. Googletest
// takes ownership of the environment and deletes it; nothing here may do so. The variable exists
// only to make the call happen.
[[maybe_unused]] testing::Environment* const kApplication =
    testing::AddGlobalTestEnvironment(new DigitsplitApplication);

// Each test gets a fresh window, so label texts and typed numbers never carry over from one test
// to the next.
class DigitSplitWindowTest : public testing::Test {
protected:
    void SetUp() override {
        form_ = std::make_unique<DigitSplitWindow>();
        form_->Handle()->show();
        // Simulated keys and clicks need a window that is really on display. A fatal failure here
        // makes googletest skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_->Handle()));
    }

    // Types the text into a cleared numberEdit and clicks splitButton.
    Seen Press(const std::string& text) {
        // The field starts out holding "Edit1", and typed keys are added to what is there, so it
        // must be emptied first.
        form_->numberEdit->Handle()->clear();
        QTest::keyClicks(form_->numberEdit->Handle(), QString::fromStdString(text));
        // Shows that the field took every key as typed, so a later mismatch comes from the
        // splitting and not from the typing.
        EXPECT_EQ(form_->numberEdit->Text(), text);
        return Click();
    }

    // Clicks splitButton, answering the error box if one comes.
    Seen Click() {
        // The answer has to be arranged before the click, because a modal box holds up the click
        // until it is closed.
        const Watch box = AnswerBoxLater(QMessageBox::Ok);
        QTest::mouseClick(form_->splitButton->Handle(), Qt::LeftButton);
        StopAnswering();
        // Hands back a copy of what was seen; its shown flag stays false when no box came, which
        // is how the callers tell acceptance from refusal.
        return *box;
    }

    void ExpectLabels(const std::string& l1, const std::string& l2, const std::string& l3) {
        EXPECT_EQ(form_->hundredsLabel->Caption(), l1);
        EXPECT_EQ(form_->tensLabel->Caption(), l2);
        EXPECT_EQ(form_->unitsLabel->Caption(), l3);
    }

    static void ExpectRefusal(const Seen& box, const std::string& text) {
        // A fatal assertion leaves only this helper, not the calling test, so the label checks
        // after it still run.
        ASSERT_TRUE(box.shown) << "no error box for '" << text << "'";
        EXPECT_EQ(box.title.toStdString(), "digitsplit");
        // The title is compared with the literal and with the application's own title, so the two
        // cannot drift apart unnoticed.
        EXPECT_EQ(box.title.toStdString(), Application->Title());
        // The error display adds the full stop.
        EXPECT_EQ(box.text.toStdString(), "'" + text + "' is not a valid integer value.");
        EXPECT_EQ(box.icon, QMessageBox::Critical);
    }

    std::unique_ptr<DigitSplitWindow> form_;
};

TEST_F(DigitSplitWindowTest, ShowsTheDrawnLayout) {
    EXPECT_EQ(form_->Caption(), "Form1");
    EXPECT_EQ(form_->numberEdit->Handle()->geometry(), QRect(72, 152, 65, 21));
    EXPECT_EQ(form_->splitButton->Handle()->geometry(), QRect(72, 200, 73, 25));
    EXPECT_EQ(form_->splitButton->Handle()->text().toStdString(), "Button1");
    EXPECT_EQ(form_->hundredsLabel->Handle()->pos(), QPoint(224, 152));
    EXPECT_EQ(form_->tensLabel->Handle()->pos(), QPoint(224, 192));
    EXPECT_EQ(form_->unitsLabel->Handle()->pos(), QPoint(224, 240));
    ExpectLabels("Label1", "Label2", "Label3");
}

TEST_F(DigitSplitWindowTest, PressingBeforeTypingRefusesTheInitialText) {
    // Uses Click and not Press, since Press would clear the very text under test.
    ExpectRefusal(Click(), "Edit1");
    ExpectLabels("Label1", "Label2", "Label3");
    // A modal box blocks its parent window; after the answer the window must take input again.
    EXPECT_TRUE(form_->Handle()->isEnabled());
}

TEST_F(DigitSplitWindowTest, LabelsSizeToTheirText) {
    // The hundreds of this number are "-21474836", nine characters, while those of 7 are "0". The
    // second label must therefore come out narrower, which shows that it shrinks as well as grows.
    ASSERT_FALSE(Press("-2147483648").shown);
    EXPECT_EQ(form_->hundredsLabel->Handle()->size(), form_->hundredsLabel->Handle()->sizeHint());
    const int wide = form_->hundredsLabel->Handle()->width();
    ASSERT_FALSE(Press("7").shown);
    EXPECT_LT(form_->hundredsLabel->Handle()->width(), wide);
}

struct Accepted {
    const char* name;
    std::string text;
    std::string hundreds;
    std::string tens;
    std::string units;
};

// The base fixture is already a testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DigitSplitWindowAccepts : public DigitSplitWindowTest,
                                public testing::WithParamInterface<Accepted> {};

TEST_P(DigitSplitWindowAccepts, ShowsHundredsTensUnits) {
    const Accepted& row = GetParam();
    EXPECT_FALSE(Press(row.text).shown);
    ExpectLabels(row.hundreds, row.tens, row.units);
}

// The prefixed rows are hexadecimal: "$FF" is 255 and gives 2, 5, 5, and "0x10" is 16 and gives 0,
// 1, 6. A leading space is accepted here, whereas a trailing one is among the refused texts.
INSTANTIATE_TEST_SUITE_P(Table, DigitSplitWindowAccepts,
                         testing::Values(Accepted{"ThreeDigits", "345", "3", "4", "5"},
                                         Accepted{"OneDigit", "7", "0", "0", "7"},
                                         Accepted{"Thousand", "1000", "10", "0", "0"},
                                         Accepted{"Negative", "-123", "-1", "-2", "-3"},
                                         Accepted{"NegativeUnits", "-5", "0", "0", "-5"},
                                         Accepted{"Zero", "0", "0", "0", "0"},
                                         Accepted{"Dollar", "$FF", "2", "5", "5"},
                                         Accepted{"ZeroX", "0x10", "0", "1", "6"},
                                         Accepted{"LeadingSpace", " 42", "0", "4", "2"},
                                         Accepted{"Max", "2147483647", "21474836", "4", "7"},
                                         Accepted{"Min", "-2147483648", "-21474836", "-4", "-8"}),
                         [](const testing::TestParamInfo<Accepted>& row) {
                             return std::string(row.param.name);
                         });

struct Refused {
    const char* name;
    std::string text;
};

class DigitSplitWindowRefuses : public DigitSplitWindowTest,
                                public testing::WithParamInterface<Refused> {};

TEST_P(DigitSplitWindowRefuses, ShowsTheErrorAndKeepsTheLabels) {
    // Puts known digits in the labels first, so that labels left alone by the refusal can be told
    // from labels reset to their captions or to zero.
    ASSERT_FALSE(Press("987").shown);
    ExpectRefusal(Press(GetParam().text), GetParam().text);
    ExpectLabels("9", "8", "7");
    // The program goes on: the next number is split as usual.
    ASSERT_FALSE(Press("654").shown);
    ExpectLabels("6", "5", "4");
}

// "2147483648" is one more than a signed 32-bit integer holds, and "$123456789" has nine
// significant hexadecimal digits where 32 bits hold eight.
INSTANTIATE_TEST_SUITE_P(Table, DigitSplitWindowRefuses,
                         testing::Values(Refused{"Name", "Edit1"}, Refused{"TrailingSpace", "12 "},
                                         Refused{"Empty", ""}, Refused{"AboveMax", "2147483648"},
                                         Refused{"NineHexDigits", "$123456789"}),
                         [](const testing::TestParamInfo<Refused>& row) {
                             return std::string(row.param.name);
                         });

// Neither window is shown, so the test compares the places they were given at construction. The
// hidden window must have the same position and client size as the split window, but no child
// widgets.
TEST(HiddenWindowTest, IsAnEmptyWindowInTheDigitSplitWindowsPlace) {
    DigitSplitWindow splitWindow;
    HiddenWindow hidden;
    EXPECT_EQ(hidden.Caption(), "Form2");
    EXPECT_EQ(hidden.Handle()->pos(), splitWindow.Handle()->pos());
    EXPECT_EQ(hidden.Client()->size(), splitWindow.Client()->size());
    EXPECT_TRUE(hidden.Client()->children().isEmpty());
    EXPECT_FALSE(hidden.Handle()->isVisible());
}

}  // namespace
