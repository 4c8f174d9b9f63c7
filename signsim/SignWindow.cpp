/*
 * Runs the text of the last upload across a matrix picture, with a status line below. ShowUpload
 * builds a new marquee, sets the offset back to 0 and picks the timer interval; each tick then
 * moves the offset on by one, wraps it at the marquee's cycle and has the view repaint. The view
 * holds only a pointer to the window's marquee, which is therefore replaced in place. The last
 * summary is kept as a string, so that it can stay in sight while the next upload comes in.
 */
#include "SignWindow.h"

#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "Stream.h"

namespace signsim {
namespace {

// Holds a character outside ASCII, hence the fromUtf8 wherever it is used.
constexpr char kSeparator[] = "  ·  ";

}  // namespace

MatrixView::MatrixView(QWidget* parent) : QWidget(parent) {
    setFixedSize(MatrixImageSize(look_));
}

void MatrixView::Show(const Marquee* marquee, int offset) {
    // Not owned: the marquee must live until another Show replaces it or the view is no longer
    // painted.
    marquee_ = marquee;
    offset_ = offset;
    update();
}

QSize MatrixView::sizeHint() const {
    return MatrixImageSize(look_);
}

void MatrixView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Painted until the first Show; static, so that repaints share one empty marquee.
    static const Marquee kDark;
    painter.drawImage(0, 0, RenderMatrix(marquee_ != nullptr ? *marquee_ : kDark, offset_, look_));
}

QString UploadSummary(int number, const DecodedUpload& upload) {
    QStringList parts;
    parts << QStringLiteral("Upload %1").arg(number);
    parts << (upload.length ? QStringLiteral("length %1").arg(*upload.length)
                            : QStringLiteral("length unknown"));
    // Without this test, an edition that sends no speed would be listed with an unknown one.
    if (stream::SendsSpeed(upload.edition)) {
        if (!upload.speed) {
            parts << QStringLiteral("speed unknown");
        } else if (*upload.speed < kSlowestSpeed || *upload.speed > kFastestSpeed) {
            // Names both values, so that a speed above kFastestSpeed appears as sent, followed by
            // kFastestSpeed.
            parts << QStringLiteral("speed %1 (runs as %2)")
                         .arg(*upload.speed)
                         .arg(std::clamp(*upload.speed, kSlowestSpeed, kFastestSpeed));
        } else {
            parts << QStringLiteral("speed %1").arg(*upload.speed);
        }
    }
    parts << QStringLiteral("%1 frames").arg(upload.frames);
    QString summary = parts.join(QString::fromUtf8(kSeparator));
    if (upload.anomalies.empty()) {
        summary += QString::fromUtf8(kSeparator) + QStringLiteral("no anomalies");
    } else {
        QStringList anomalies;
        for (const std::string& anomaly : upload.anomalies) {
            anomalies << QString::fromStdString(anomaly);
        }
        summary += QStringLiteral("\nAnomalies: ") + anomalies.join(QStringLiteral("; "));
    }
    return summary;
}

SignWindow::SignWindow(Font font, stream::Edition edition, const QString& source, QWidget* parent)
    : QWidget(parent),
      font_(std::move(font)),
      edition_(edition),
      view_(new MatrixView(this)),
      status_(new QLabel(this)) {
    const QChar letter = QLatin1Char(stream::Letter(edition));
    setWindowTitle(QStringLiteral("signsim %1 — %2").arg(letter, source));
    // The style sheet's #signWindow rule matches this name; without it the background would not
    // apply.
    setObjectName(QStringLiteral("signWindow"));
    setStyleSheet(
        QStringLiteral("#signWindow { background: #161413; }"
                       "QLabel { color: #d8cfc4; font-family: monospace; }"));
    // A subclass of QWidget does not paint a style sheet background unless this is set.
    setAttribute(Qt::WA_StyledBackground);

    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Reserves three lines, so that the window does not shrink when the status is a single line.
    status_->setMinimumHeight(status_->fontMetrics().lineSpacing() * 3);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    status_->setText(
        QStringLiteral("Waiting for an upload of edition %1 on %2").arg(letter).arg(source));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->setSpacing(8);
    layout->addWidget(view_);
    layout->addWidget(status_);
    // Ties the window to the layout's size hint: it grows with a longer status, and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    view_->Show(&marquee_, offset_);
    timer_.setInterval(StepInterval(edition_, std::nullopt));
    connect(&timer_, &QTimer::timeout, this, &SignWindow::Step);
    timer_.start();
}

void SignWindow::ShowFrame(const FrameDone& frame) {
    QString text = QStringLiteral("Receiving: frame %1 of %2")
                       .arg(frame.index)
                       .arg(stream::FrameTotal(edition_));
    if (!summary_.isEmpty()) {
        text += QStringLiteral("\nLast: ") + summary_;
    }
    status_->setText(text);
}

void SignWindow::ShowUpload(int number, const DecodedUpload& upload) {
    marquee_ = Marquee(font_, upload.text);
    offset_ = 0;
    summary_ = UploadSummary(number, upload);
    status_->setText(summary_);
    timer_.setInterval(StepInterval(edition_, upload.speed));
    view_->Show(&marquee_, offset_);
}

void SignWindow::ShowEnded(const QString& why) {
    // Appended, so that the last summary stays readable. The Receiver reports the end after the
    // last frame and upload, so neither of them overwrites this.
    status_->setText(status_->text() + QStringLiteral("\nInput ended: ") + why);
}

void SignWindow::Step() {
    // Needs a cycle above zero, for an empty marquee as well. With a cycle of 100, offset 99 is
    // followed by 0.
    offset_ = (offset_ + 1) % marquee_.Cycle();
    view_->Show(&marquee_, offset_);
}

}  // namespace signsim
