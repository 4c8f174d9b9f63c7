// The piece of the upload loop that needs no port and no system: the progress line.
#include <gtest/gtest.h>

#include <string>

#include "FrameSequence.h"
#include "Upload.h"

namespace {

using stream::Edition;
using stream::FrameSequence;

// Compares the progress line for chosen frame numbers and editions with a bar built here from the
// row plus the row's literal text.
struct ProgressCase {
    Edition edition;
    int k;
    int filled;  // of 40
    std::string text;
};

class ProgressLineTest : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressLineTest, ShowsTheBarAndTheLoadersProgressText) {
    const ProgressCase& c = GetParam();
    FrameSequence frames;
    frames.Prepare(c.edition, "AB", 1);
    // The bar keeps 40 cells: filled 2 gives 2 # and 38 dots. A row's filled must lie in 0 to 40,
    // or a cast would turn a negative count into a huge one.
    const std::string bar = "[" + std::string(static_cast<std::size_t>(c.filled), '#') +
                            std::string(static_cast<std::size_t>(40 - c.filled), '.') + "] ";
    EXPECT_EQ(sendtool::ProgressLineText(frames, c.k), bar + c.text);
}

// Bar and percentage run on different scales: at 500 the text says 100 % with 38 cells filled. The
// percentages fit k / 5 rounded down, held at 100.
INSTANTIATE_TEST_SUITE_P(Rows, ProgressLineTest,
                         testing::Values(ProgressCase{Edition::D, 0, 0, "Загружено 0 %"},
                                         ProgressCase{Edition::S, 37, 2, "Загружено 7 %"},
                                         ProgressCase{Edition::C, 257, 20, "Load 51 %"},
                                         ProgressCase{Edition::C, 500, 38, "Load 100 %"},
                                         ProgressCase{Edition::S, 512, 40, "Загружено 100 %"},
                                         ProgressCase{Edition::D, 513, 40, "Загружено 100 %"}));

}  // namespace
