// signsim's window: the status line and the pace of each upload.
#include <gtest/gtest.h>

#include <QString>

#include "SignWindow.h"

namespace signsim {
namespace {

// A glyph that looks different mirrored, flipped or shifted.
constexpr Font::Glyph kF = {0xFE, 0x80, 0xF8, 0x80, 0x80, 0x80, 0x81, 0x00};

// The uploads below hold nothing but F, so one glyph is enough.
Font TestFont() {
    Font font;
    font.SetGlyph('F', kF);
    return font;
}

// Drives the window by direct calls, first a frame and then finished uploads, so no receiver or
// thread takes part.
TEST(SignWindowTest, StatusLineAndPaceFollowEachUpload) {
    SignWindow window(TestFont(), stream::Edition::S, QStringLiteral("/dev/pts/7"));
    window.show();
    EXPECT_EQ(window.StatusText(),
              QStringLiteral("Waiting for an upload of edition S on /dev/pts/7"));

    window.ShowFrame(FrameDone{37, "A", Micros{0}});
    EXPECT_EQ(window.StatusText(), QStringLiteral("Receiving: frame 37 of 512"));

    window.ShowUpload(1, DecodedUpload{stream::Edition::S, 2, 3, "FF", 512, {}});
    EXPECT_EQ(window.StatusText(),
              QStringLiteral("Upload 1  ·  length 2  ·  speed 3  ·  512 frames  ·  no anomalies"));
    EXPECT_EQ(window.StepMs(), 70);
    // A new upload starts its run from the beginning, with the text still outside the right edge.
    EXPECT_EQ(window.Offset(), 0);
    // 2 characters * 8 columns + 48 columns of matrix = 64.
    EXPECT_EQ(window.CurrentMarquee().Cycle(), 64);

    // The pace must follow the speed the text runs at, 1, and not the -2 received: the step grows
    // from 70 to 120 ms.
    window.ShowUpload(
        2, DecodedUpload{stream::Edition::S,
                         2,
                         -2,
                         "FF",
                         510,
                         {"frame 5 holds 2 bytes: frames merged", "too few frames: 510 of 512"}});
    EXPECT_EQ(window.StatusText(),
              QStringLiteral("Upload 2  ·  length 2  ·  speed -2 (runs as 1)  ·  510 frames\n"
                             "Anomalies: frame 5 holds 2 bytes: frames merged; "
                             "too few frames: 510 of 512"));
    EXPECT_EQ(window.StepMs(), 120);
}

}  // namespace
}  // namespace signsim
