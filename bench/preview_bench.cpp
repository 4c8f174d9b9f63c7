// What the sign preview costs the window's thread: one step of its run (the dots painted), one
// reading of the editor after an edit (the start of the text, the running text and the status
// line), for a text at the typing limit and for texts of the editor's whole capacity. While an
// upload runs these share the thread with its 30 ms ticks. Prints figures only; nothing is
// asserted.
//
// Usage: preview_bench

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Classes.h"
#include "MainWindow.h"
#include "SignPreviewWindow.h"
#include "SignRenderer.h"

namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

constexpr int kRuns = 200;
constexpr std::size_t kMebibyte = 1024 * 1024;

double Since(Clock::time_point start) {
    return Millis(Clock::now() - start).count();
}

struct Spread {
    double median;
    double worst;
};

Spread Of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.back()};
}

std::string Letters(std::size_t n) {
    std::string text;
    text.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        text.push_back(static_cast<char>('a' + i % 26));
    }
    return text;
}

std::string LinesOf80Bytes(std::size_t bytes) {
    std::string text;
    text.reserve(bytes + 80);
    for (std::size_t line = 0; text.size() < bytes; ++line) {
        text.append(78, static_cast<char>('a' + line % 26));
        text += "\r\n";
    }
    text.resize(bytes);
    return text;
}

// One step: the dots painted at the next offset, as the window paints them.
Spread StepFigures(SignPreviewWindow& preview) {
    QImage target(preview.Dots()->size(), QImage::Format_RGB32);
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        preview.SetOffset(preview.Offset() + 1);
        const auto start = Clock::now();
        preview.Dots()->render(&target);
        times.push_back(Since(start));
    }
    return Of(times);
}

// One reading of the editor after an edit, as the window does it.
Spread RefreshFigures(MainWindow& form) {
    SignPreviewWindow& preview = *form.preview->Window();
    std::vector<double> times;
    for (int run = 0; run < kRuns / 10; ++run) {
        preview.ScheduleRefresh();
        const auto start = Clock::now();
        QApplication::processEvents();
        times.push_back(Since(start));
    }
    return Of(times);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication qtApplication(argc, argv);
    TApplication application(argv[0]);
    MainWindow form(stream::Edition::D);
    form.Handle()->show();
    form.editor->SetText(Letters(508));
    form.preview->Show();
    QApplication::processEvents();
    SignPreviewWindow& preview = *form.preview->Window();

    std::printf("%-44s %10s %10s\n", "", "median ms", "worst ms");
    const Spread step = StepFigures(preview);
    std::printf("%-44s %10.3f %10.3f\n", "step: the dots painted (508 letters)", step.median,
                step.worst);
    QImage signsimSize(signsim::MatrixImageSize(), QImage::Format_RGB32);
    std::vector<double> signsimTimes;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        const QImage image = signsim::RenderMatrix(preview.CurrentMarquee(), run);
        signsimTimes.push_back(Since(start));
    }
    const Spread signsimStep = Of(signsimTimes);
    std::printf("%-44s %10.3f %10.3f\n", "  the same at signsim's size", signsimStep.median,
                signsimStep.worst);

    const Spread atLimit = RefreshFigures(form);
    std::printf("%-44s %10.3f %10.3f\n", "edit: editor read again (508 letters)", atLimit.median,
                atLimit.worst);

    // A key at the typing limit, with the reading it brings, as the user types.
    std::vector<double> keys;
    form.editor->Handle()->moveCursor(QTextCursor::End);
    for (int run = 0; run < kRuns / 10; ++run) {
        const auto start = Clock::now();
        QTest::keyClick(form.editor->Handle(), Qt::Key_Backspace);
        QTest::keyClicks(form.editor->Handle(), "z");
        QApplication::processEvents();
        keys.push_back(Since(start));
    }
    const Spread key = Of(keys);
    std::printf("%-44s %10.3f %10.3f\n", "edit: Backspace and a key, read again", key.median,
                key.worst);

    const struct {
        const char* name;
        std::string text;
    } big[] = {
        {"edit: 16 MiB, one unbroken line", Letters(16 * kMebibyte)},
        {"edit: 16 MiB, 80-byte lines", LinesOf80Bytes(16 * kMebibyte)},
        // The editor holds the long line in pieces: every block is looked at for the length.
        {"edit: 16 MiB, one long line, 80-byte lines",
         Letters(10000) + "\r\n" + LinesOf80Bytes(16 * kMebibyte - 10002)},
    };
    for (const auto& text : big) {
        form.editor->SetText(text.text);
        QApplication::processEvents();
        const Spread figures = RefreshFigures(form);
        std::printf("%-44s %10.3f %10.3f\n", text.name, figures.median, figures.worst);
    }
    std::fflush(stdout);
    return 0;
}
