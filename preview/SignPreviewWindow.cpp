/*
 * Runs the editor's text across the drawn sign, driven by two timers. An edit reaches
 * ScheduleRefresh, whose zero-delay timer leads to Refresh, which rebuilds the marquee, the flags
 * and the status line; the repeating timer calls Step, which advances the offset and adopts a
 * changed pace. Both hand the dots widget pointers to this window's own members, which paintEvent
 * reads later, so those members must live as long as the widget may paint.
 */
#include "SignPreviewWindow.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <stdexcept>

#include "CodePage.h"
#include "PreviewStatus.h"
#include "SignFont.h"
#include "Stream.h"
#include "SysUtils.h"

namespace {

constexpr int kShownBytes = stream::kCharacterFrames;
// Pixels between the main window's frame and the preview's.
constexpr int kGap = 8;

}  // namespace

PreviewDots::PreviewDots(QWidget* parent) : QWidget(parent) {
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("Sign dots"));
}

const signsim::SignLook& PreviewDots::Look() {
    static const signsim::SignLook look = [] {
        signsim::SignLook smaller;
        smaller.pitch = 10;
        smaller.dotDiameter = 7;
        smaller.border = 12;
        return smaller;
    }();
    return look;
}

QSize PreviewDots::sizeHint() const {
    return signsim::MatrixImageSize(Look()) + QSize(0, kStripHeight);
}

void PreviewDots::Show(const signsim::Marquee* marquee, int offset,
                       const std::vector<bool>* replaced, bool cut) {
    // Only the pointers are kept, and painting happens later from the event loop, so the caller
    // must keep both objects alive and call again after changing them.
    marquee_ = marquee;
    offset_ = offset;
    replaced_ = replaced;
    cut_ = cut;
    update();
}

void PreviewDots::paintEvent(QPaintEvent*) {
    // Stands in until the first Show, so that a paint before it has a marquee to draw.
    static const signsim::Marquee kDark;
    const signsim::SignLook& look = Look();
    const signsim::Marquee& marquee = marquee_ != nullptr ? *marquee_ : kDark;
    QPainter painter(this);
    const QImage matrix = signsim::RenderMatrix(marquee, offset_, look);
    painter.drawImage(0, 0, matrix);
    const int top = matrix.height();
    painter.fillRect(0, top, width(), kStripHeight, look.housing);

    // Where the strip of columns stands: the column that shows its first column, as Marquee
    // places it.
    const int cycle = marquee.Cycle();
    // The second modulo brings a negative offset into range: with a cycle of 100, offset -1
    // becomes 99.
    const int step = ((offset_ % cycle) + cycle) % cycle;
    // At step 0 the strip begins at column 48, just past the right edge; each step moves it one
    // column left, so after 10 steps it begins at column 38.
    const int stripStart = signsim::kMatrixColumns - step;
    const int characters = replaced_ != nullptr ? static_cast<int>(replaced_->size()) : 0;
    for (int column = 0; column < signsim::kMatrixColumns; ++column) {
        const int position = column - stripStart;
        // Columns outside the characters have no flag to look up. With no flags given, characters
        // is 0 and each column is skipped here, before replaced_ is dereferenced.
        if (position < 0 || position >= characters * signsim::Font::kWidth) {
            continue;
        }
        if ((*replaced_)[static_cast<std::size_t>(position / signsim::Font::kWidth)]) {
            // Half a pitch left of the dot's centre is the edge of its cell. Bars one pitch wide
            // therefore touch, and a character's columns form one unbroken line.
            const int x = signsim::DotCentre(0, column, look).x() - look.pitch / 2;
            painter.fillRect(x, top + 1, look.pitch, 3, ReplacedMarker());
        }
    }
    if (cut_) {
        const int column = stripStart + characters * signsim::Font::kWidth;
        // This marker stands on the boundary before a column, not in one, so column 48, the right
        // edge of the last dot, still counts: with border 12 and pitch 10 it lies at x = 492.
        if (column >= 0 && column <= signsim::kMatrixColumns) {
            const int x = look.border + column * look.pitch;
            painter.fillRect(x - 1, top - look.border / 2, 2, look.border / 2 + kStripHeight,
                             CutMarker());
        }
    }
}

SignPreviewWindow::SignPreviewWindow(QWidget* mainWindow, const TMemo* editor,
                                     const TEdit* speedEdit, stream::Edition edition)
    : QWidget(mainWindow, Qt::Window),
      editor_(editor),
      speedEdit_(speedEdit),
      edition_(edition),
      dots_(new PreviewDots(this)),
      status_(new QLabel(this)) {
    setObjectName(QStringLiteral("signPreview"));
    setWindowTitle(QStringLiteral("Sign preview"));
    setAttribute(Qt::WA_DeleteOnClose);
    try {
        // A font that cannot be read does not stop the window: font_ keeps its default state and
        // the reason joins the status line at each refresh.
        font_ = signsim::LoadFontFile(SignFontPath());
    } catch (const std::runtime_error& error) {
        fontTrouble_ = QStringLiteral("No font (%1): every character shows as a box")
                           .arg(QString::fromStdString(error.what()));
    }

    dots_->setObjectName(QStringLiteral("previewDots"));
    status_->setObjectName(QStringLiteral("previewStatus"));
    status_->setAccessibleName(QStringLiteral("Preview status"));
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    status_->setMinimumHeight(status_->fontMetrics().lineSpacing() * 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(dots_);
    layout->addWidget(status_);
    // The window follows its contents' size hint and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    refresh_.setSingleShot(true);
    // A zero interval fires once the events already waiting are handled, which lets a burst of
    // edits end in one read.
    refresh_.setInterval(0);
    connect(&refresh_, &QTimer::timeout, this, &SignPreviewWindow::Refresh);
    connect(&step_, &QTimer::timeout, this, &SignPreviewWindow::Step);
    // Filled before the step timer starts, because Step divides by the cycle of the marquee built
    // here.
    Refresh();
    step_.start(Pace());
}

void SignPreviewWindow::ScheduleRefresh() {
    if (!refresh_.isActive()) {
        refresh_.start();
    }
}

void SignPreviewWindow::Refresh() {
    const TMemo::TextHead head = editor_->Head(kShownBytes);
    shown_ = head.bytes;
    marquee_ = signsim::Marquee(font_, shown_);
    replaced_.assign(shown_.size(), false);
    for (const codepage::Replacement& r : head.replaced) {
        // A replacement can reach past the shown bytes: with 509 shown, one at offset 508 of
        // length 3 flags byte 508 only, and one starting at 509 or later flags none.
        const std::size_t end = std::min(shown_.size(), r.offset + r.length);
        for (std::size_t i = r.offset; i < end; ++i) {
            replaced_[i] = true;
        }
    }
    // The length is that of the whole text, not of the bytes read, so exactly 509 is not cut and
    // 510 is.
    cut_ = head.length > static_cast<std::size_t>(kShownBytes);

    QString status =
        QString::fromStdString(PreviewStatusText(head.length, head.replaced.size(), edition_));
    if (!fontTrouble_.isEmpty()) {
        status += u'\n' + fontTrouble_;
    }
    status_->setText(status);
    QString words = QString::fromStdU16String(codepage::ToUtf16(shown_));
    // A line break would otherwise split the description that a screen reader speaks.
    words.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    dots_->setAccessibleDescription(words.isEmpty()
                                        ? QStringLiteral("The sign is dark: the text is empty")
                                        : QStringLiteral("The sign runs: ") + words);
    // The offset is kept, so typing does not restart the run. After the text gets shorter it may
    // exceed the new cycle; painting reduces it, and so does the next Step.
    dots_->Show(&marquee_, offset_, &replaced_, cut_);
}

std::chrono::milliseconds SignPreviewWindow::Pace() const {
    std::optional<std::int32_t> speed;
    if (speedEdit_ != nullptr && stream::SendsSpeed(edition_)) {
        try {
            speed = StrToInt(speedEdit_->Text());
        } catch (const EConvertError&) {
            // Not a number: the upload would not start; the fixed pace stands in.
        }
    }
    return signsim::StepInterval(edition_, speed);
}

void SignPreviewWindow::Step() {
    offset_ = (offset_ + 1) % marquee_.Cycle();
    dots_->Show(&marquee_, offset_, &replaced_, cut_);
    const std::chrono::milliseconds pace = Pace();
    // Reading the pace at each step picks up a newly typed speed without an event from that field.
    // The interval is set only on a change, since setting it restarts a running timer.
    if (step_.intervalAsDuration() != pace) {
        step_.setInterval(pace);
    }
}

void SignPreviewWindow::SetOffset(int offset) {
    offset_ = offset % marquee_.Cycle();
    dots_->Show(&marquee_, offset_, &replaced_, cut_);
}

void SignPreviewWindow::PlaceBeside(const QWidget* mainWindow) {
    const QRect main = mainWindow->frameGeometry();
    // The frame's own size is known once the window is shown; until then the main window's
    // frame stands in for it.
    const QSize frame = mainWindow->frameGeometry().size() - mainWindow->size();
    const QSize size = sizeHint() + frame;
    const QScreen* screen = mainWindow->screen();
    const QRect room = screen != nullptr ? screen->availableGeometry() : QRect();
    const auto clampX = [&](int x) {
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // requires. On a screen from 0 to 1919 a window 500 wide gets x up to 1420; one wider than
        // the screen goes to its left edge.
        return std::clamp(x, room.left(), std::max(room.left(), room.right() + 1 - size.width()));
    };
    const auto clampY = [&](int y) {
        return std::clamp(y, room.top(), std::max(room.top(), room.bottom() + 1 - size.height()));
    };
    // Right, left, below, above: the first side with room, so that the two never overlap.
    const QPoint sides[] = {
        {main.right() + 1 + kGap, clampY(main.top())},
        {main.left() - kGap - size.width(), clampY(main.top())},
        {clampX(main.left()), main.bottom() + 1 + kGap},
        {clampX(main.left()), main.top() - kGap - size.height()},
    };
    // The right side remains the choice when no side has room, even if part of the window then
    // lies off the screen.
    QPoint place = sides[0];
    for (const QPoint& side : sides) {
        const QRect rect(side, size);
        // Without a screen there is nothing to measure against, so the first side is taken at
        // once.
        if (room.isNull() || (room.contains(rect) && !rect.intersects(main))) {
            place = side;
            break;
        }
    }
    move(place);
}

void SignPreviewWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Closing also deletes the window, through WA_DeleteOnClose.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
