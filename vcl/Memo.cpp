#include "Memo.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include "CodePage.h"
#include "Controls.h"

namespace {

// QTextDocument keeps line breaks as paragraph separators.
constexpr char16_t kParagraph = QChar::ParagraphSeparator;
constexpr int kLineBreakBytes = 2;

int ByteLength(const QString& text) {
    return static_cast<int>(text.size() + text.count(QChar(kParagraph)));
}

// The text as the editor may hold it: every line break one "\n", every character without a
// Windows-1251 byte a "?". The round trip through the code page does both at once.
QString ForEditor(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QChar(u'\r'), QChar(u'\n'));
    lines.replace(QChar(kParagraph), QChar(u'\n'));
    const std::string bytes = codepage::FromUtf16(lines.toStdU16String());
    return QString::fromStdU16String(codepage::ToUtf16(bytes));
}

}  // namespace

TMemo::TMemo(QWidget* parent, const char* name, int left, int top, int width, int height)
    : QPlainTextEdit(parent) {
    PlaceControl(this, name, left, top, width, height);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves the focus on, as in the other controls.
    setTabChangesFocus(true);
}

std::string TMemo::Text() const {
    // toRawText keeps no-break spaces, which toPlainText would turn into blanks.
    std::u16string raw = document()->toRawText().toStdU16String();
    std::u16string text;
    text.reserve(raw.size() + 16);
    for (char16_t c : raw) {
        if (c == kParagraph) {
            text += u"\r\n";
        } else {
            text += c;
        }
    }
    return codepage::FromUtf16(text);
}

void TMemo::SetText(const std::string& bytes) {
    if (bytes.size() > kCapacity) {
        throw EOutOfResources("Text exceeds memo capacity");
    }
    if (bytes == Text()) {
        return;
    }
    setPlainText(ForEditor(QString::fromStdU16String(codepage::ToUtf16(bytes))));
}

int TMemo::LinesCount() const {
    const QString raw = document()->toRawText();
    if (raw.isEmpty()) {
        return 0;
    }
    const int breaks = static_cast<int>(raw.count(QChar(kParagraph)));
    return raw.endsWith(QChar(kParagraph)) ? breaks : breaks + 1;
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!command && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        InsertLimited(QStringLiteral("\n"));
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (!command && !typed.isEmpty() && (typed.at(0).isPrint() || typed.at(0).isSurrogate())) {
        InsertLimited(typed);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::inputMethodEvent(QInputMethodEvent* event) {
    if (event->commitString().isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent preeditOnly(event->preeditString(), event->attributes());
    QPlainTextEdit::inputMethodEvent(&preeditOnly);
    InsertLimited(event->commitString());
    event->accept();
}

void TMemo::insertFromMimeData(const QMimeData* source) {
    if (source != nullptr && source->hasText()) {
        InsertLimited(source->text());
    }
}

void TMemo::InsertLimited(const QString& text) {
    const QString clean = ForEditor(text);
    QTextCursor cursor = textCursor();
    QString fitting = clean;
    if (maxLength_ > 0) {
        const int kept = ByteLength(document()->toRawText()) - ByteLength(cursor.selectedText());
        int room = maxLength_ - kept;
        int take = 0;
        for (; take < clean.size(); ++take) {
            const int cost = clean.at(take) == u'\n' ? kLineBreakBytes : 1;
            if (cost > room) {
                break;
            }
            room -= cost;
        }
        fitting.truncate(take);
    }
    if (fitting.isEmpty()) {
        if (!clean.isEmpty()) {
            QApplication::beep();
        }
        return;
    }
    cursor.insertText(fitting);
    setTextCursor(cursor);
    ensureCursorVisible();
}
