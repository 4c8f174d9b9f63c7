// How long the loader's editor takes to take in a big file and to answer a key afterwards, for
// one unbroken line, 80-byte lines and one line of words. Prints figures only; nothing is
// asserted.
//
// Open is timed as the command does its work once the dialog has closed: the file is read and
// its line breaks are made CR LF (on a work thread, as Open does), the editor takes the whole
// text at once, and the window is painted. A key is timed as Delete in the middle of the text,
// with the repaint after it.
//
// --qt-only times a bare QPlainTextEdit, set up as the editor, that takes one unbroken line
// whole: the cost this editor avoids.
//
// --upload opens each file twice during an upload of edition D into a pseudo-terminal instead
// (the second time over the first), and prints how long the editor took to take it and how
// late the upload's ticks came (each gap between two ticks less the 30 ms period): the ticks
// while the editor took the file, and those of the whole upload.
//
// Usage: editor_open_bench [--qt-only | --upload] [MiB]...   (1 and 16 MiB when none are given)

#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "MainWindow.h"
#include "OpenedText.h"
#include "PtyOnPort.h"
#include "UploadRules.h"

namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

constexpr std::size_t kMebibyte = 1024 * 1024;
// Figures are the median of this many runs.
constexpr int kRuns = 3;

std::string UnbrokenLine(std::size_t bytes) {
    return std::string(bytes, 'a');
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

// Words of 1 to 10 letters with a blank after each, in one line.
std::string Words(std::size_t bytes) {
    std::string text;
    text.reserve(bytes + 16);
    unsigned state = 12345;
    while (text.size() < bytes) {
        state = state * 1103515245u + 12345u;
        const std::size_t length = 1 + (state >> 16) % 10;
        text.append(length, static_cast<char>('a' + (state >> 8) % 26));
        text += ' ';
    }
    text.resize(bytes);
    return text;
}

struct Kind {
    const char* name;
    std::string (*make)(std::size_t);
};

const Kind kKinds[] = {
    {"(a) one unbroken line", UnbrokenLine},
    {"(b) 80-byte lines", LinesOf80Bytes},
    {"(c) one line of words", Words},
};

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Since(Clock::time_point start) {
    return Millis(Clock::now() - start).count();
}

void Paint(QWidget& window) {
    QApplication::processEvents();
    window.repaint();
}

struct Figures {
    double read = 0;
    double setText = 0;
    double paint = 0;
    double total = 0;
    double deleteKey = 0;
};

Figures OpenOnce(MainWindow& form, const std::string& path) {
    form.editor->SetText("");
    Paint(*form.Handle());
    Figures f;
    const auto start = Clock::now();
    const std::string text = OpenedText(path, form.editor->Capacity());
    f.read = Since(start);
    const auto set = Clock::now();
    form.editor->SetText(text);
    f.setText = Since(set);
    const auto paint = Clock::now();
    Paint(*form.Handle());
    f.paint = Since(paint);
    f.total = Since(start);

    QTextCursor cursor = form.editor->Handle()->textCursor();
    cursor.setPosition(form.editor->Handle()->document()->characterCount() / 2);
    form.editor->Handle()->setTextCursor(cursor);
    Paint(*form.Handle());
    const auto key = Clock::now();
    QTest::keyClick(form.editor->Handle(), Qt::Key_Delete);
    Paint(*form.Handle());
    f.deleteKey = Since(key);
    return f;
}

void EditorFigures(const std::vector<std::size_t>& sizes) {
    QTemporaryDir folder;
    MainWindow form(stream::Edition::D);
    form.Handle()->show();
    Paint(*form.Handle());
    std::printf("%-24s %6s %10s %10s %10s %10s %8s %12s\n", "file", "MiB", "read ms", "editor ms",
                "paint ms", "Open ms", "blocks", "Delete ms");
    for (std::size_t mebibytes : sizes) {
        for (const Kind& kind : kKinds) {
            const std::string path = folder.filePath(QStringLiteral("text.txt")).toStdString();
            {
                std::ofstream out(path, std::ios::binary | std::ios::trunc);
                const std::string bytes = kind.make(mebibytes * kMebibyte);
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            }
            std::vector<double> read, setText, paint, total, deleteKey;
            for (int run = 0; run < kRuns; ++run) {
                const Figures f = OpenOnce(form, path);
                read.push_back(f.read);
                setText.push_back(f.setText);
                paint.push_back(f.paint);
                total.push_back(f.total);
                deleteKey.push_back(f.deleteKey);
            }
            std::printf("%-24s %6zu %10.1f %10.1f %10.1f %10.1f %8d %12.2f\n", kind.name, mebibytes,
                        Median(read), Median(setText), Median(paint), Median(total),
                        form.editor->Handle()->document()->blockCount(), Median(deleteKey));
            std::fflush(stdout);
        }
    }
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

double Max(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// One upload; the file is opened (as Open does once its dialog has closed) at the tenth tick,
// and once more, over itself, at the first tick after the editor has taken it.
void OpenDuringUpload(const std::string& path, const char* name, std::size_t mebibytes) {
    PtyOnPort pty(1);
    pty.StartReading();
    MainWindow form(stream::Edition::D);
    form.editor->SetText("Open during an upload");
    form.Handle()->show();
    (void)QTest::qWaitForWindowExposed(form.Handle());

    std::vector<Clock::time_point> ticks;
    // When each open started and when the editor had taken its text.
    std::vector<std::pair<Clock::time_point, Clock::time_point>> opens;
    // As Open after its dialog; from the event loop, as a menu command runs: a timer does not
    // fire again while its own handler runs.
    int scheduled = 0;
    bool reading = false;  // the ticks go on meanwhile
    const auto open = [&] {
        opens.emplace_back(Clock::now(), Clock::time_point::max());
        reading = true;
        std::string text = OpenedText(path, form.editor->Capacity());
        reading = false;
        form.editor->LoadText(std::move(text));
    };
    const auto hasTaken = [&] { return !reading && !form.editor->Loading(); };
    const TNotifyEvent tick = form.uploadTimer->OnTimer;
    form.uploadTimer->OnTimer = [&] {
        ticks.push_back(Clock::now());
        tick();
        if (opens.size() == 1 && hasTaken() && opens.back().second == Clock::time_point::max()) {
            opens.back().second = Clock::now();
        }
        if ((ticks.size() == 10 && scheduled == 0) ||
            (scheduled == 1 && opens.size() == 1 && hasTaken())) {
            ++scheduled;
            QTimer::singleShot(0, open);
        }
        if (!form.uploadTimer->Enabled()) {
            QCoreApplication::quit();
        }
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!opens.empty() && opens.back().second == Clock::time_point::max() && hasTaken()) {
            opens.back().second = Clock::now();
        }
    });
    poll.start(1);
    form.startUpload();
    QCoreApplication::exec();

    std::vector<double> whileLoading, all;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        const double late = Millis(ticks[i] - ticks[i - 1]).count() - 30;
        all.push_back(late);
        for (const auto& [started, taken] : opens) {
            if (ticks[i] > started && ticks[i - 1] < taken) {
                whileLoading.push_back(late);
                break;
            }
        }
    }
    const auto loadMs = [&](std::size_t i) {
        return i < opens.size() && opens[i].second != Clock::time_point::max()
                   ? Millis(opens[i].second - opens[i].first).count()
                   : -1.0;  // not taken by the upload's end
    };
    std::printf("%-24s %6zu %10.1f %10.1f %10zu %12.1f %12.1f %12.1f\n", name, mebibytes, loadMs(0),
                loadMs(1), whileLoading.size(), Median(whileLoading), Max(whileLoading), Max(all));
    std::fflush(stdout);
}

void UploadFigures(const std::vector<std::size_t>& sizes) {
    QTemporaryDir folder;
    std::printf("%-24s %6s %10s %10s %10s %12s %12s %12s\n", "file", "MiB", "load ms", "again ms",
                "ticks", "median late", "max late", "upload max");
    for (std::size_t mebibytes : sizes) {
        for (const Kind& kind : kKinds) {
            const std::string path = folder.filePath(QStringLiteral("text.txt")).toStdString();
            WriteFile(path, kind.make(mebibytes * kMebibyte));
            OpenDuringUpload(path, kind.name, mebibytes);
        }
    }
}

// The cost of one unbroken line laid out whole, as Qt does with a block.
void QtOnlyFigures() {
    std::printf("bare QPlainTextEdit, one unbroken line as one block\n");
    std::printf("%10s %12s %12s\n", "KiB", "set+paint ms", "Delete ms");
    for (int kibibytes : {32, 64, 128, 256}) {
        QPlainTextEdit edit;
        edit.resize(337, 225);
        edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit.show();
        Paint(edit);
        const auto start = Clock::now();
        edit.setPlainText(QString(kibibytes * 1024, u'a'));
        Paint(edit);
        const double open = Since(start);
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(kibibytes * 512);
        edit.setTextCursor(cursor);
        Paint(edit);
        const auto key = Clock::now();
        QTest::keyClick(&edit, Qt::Key_Delete);
        Paint(edit);
        std::printf("%10d %12.1f %12.1f\n", kibibytes, open, Since(key));
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication qtApplication(argc, argv);
    TApplication application(argv[0]);
    bool qtOnly = false;
    bool upload = false;
    std::vector<std::size_t> sizes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--qt-only") {
            qtOnly = true;
        } else if (arg == "--upload") {
            upload = true;
        } else {
            sizes.push_back(static_cast<std::size_t>(std::strtoul(argv[i], nullptr, 10)));
        }
    }
    if (qtOnly) {
        QtOnlyFigures();
        return 0;
    }
    if (sizes.empty()) {
        sizes = {1, 16};
    }
    if (upload) {
        UploadFigures(sizes);
        return 0;
    }
    EditorFigures(sizes);
    return 0;
}
