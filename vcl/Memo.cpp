#include "Memo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "CodePage.h"
#include "Forms.h"
#include "MemoPieces.h"

namespace {

constexpr int kLineBreakBytes = 2;

// LoadText takes a text this long or shorter at once.
constexpr std::size_t kLoadedAtOnce = 64 * 1024;
// A slice of a loading text ends once this much time went into it, so that the window's timers
// (an upload's among them) wait no longer than that for it.
constexpr qint64 kSliceMillis = 4;
// The bytes put into the document between two looks at the clock.
constexpr std::size_t kBytesPerStep = 16 * 1024;

// Block format property: the break before this block is the editor's own.
constexpr int kContinuesLine = QTextFormat::UserProperty + 1;
// Character format property of characters that were typed or pasted as another one, which the
// code page lacks: that character's code point. It travels with the characters through every
// edit and undo, and adds nothing to the text.
constexpr int kStandsFor = QTextFormat::UserProperty + 2;

QTextCharFormat StandingFor(char32_t original) {
    QTextCharFormat format;
    format.setProperty(kStandsFor, static_cast<uint>(original));
    return format;
}

QTextBlockFormat ContinuingFormat() {
    QTextBlockFormat format;
    format.setProperty(kContinuesLine, true);
    return format;
}

// The first block continues nothing, whatever its format says: Qt hands the format of a
// removed first line to the block that takes its place.
bool ContinuesLine(const QTextBlock& block) {
    return block.previous().isValid() && block.blockFormat().boolProperty(kContinuesLine);
}

// A typed or pasted text as the editor may hold it: every line break one "\n", every character
// without a Windows-1251 byte its best fit or "?", and where those stand.
struct EditorText {
    QString text;
    // Offsets into `text`: each byte of the conversion is one character of it.
    std::vector<codepage::Replacement> replaced;
};

// The round trip through the code page does both at once.
EditorText ForEditor(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QChar(u'\r'), QChar(u'\n'));
    lines.replace(QChar(QChar::ParagraphSeparator), QChar(u'\n'));
    EditorText result;
    const std::string bytes = codepage::FromUtf16(lines.toStdU16String(), &result.replaced);
    result.text = QString::fromStdU16String(codepage::ToUtf16(bytes));
    return result;
}

// Where a text whose first `take` characters fit ends so that no best fit is cut in two: a
// replacement enters whole or not at all.
qsizetype WholeReplacements(qsizetype take, const std::vector<codepage::Replacement>& replaced) {
    for (const codepage::Replacement& r : replaced) {
        const auto begin = static_cast<qsizetype>(r.offset);
        if (begin < take && take < begin + r.length) {
            return begin;
        }
    }
    return take;
}

// Inserts one line of a converted text at the cursor: characters that stand for another one
// carry its mark, the others none (not the format of the character before the cursor, which
// may be marked). `next` is the first replacement not inserted yet; the line starts at
// `lineStart` of the converted text.
void InsertMarked(QTextCursor& cursor, QStringView line, qsizetype lineStart,
                  const std::vector<codepage::Replacement>& replaced, std::size_t& next) {
    qsizetype done = 0;
    for (; next < replaced.size(); ++next) {
        const codepage::Replacement& r = replaced[next];
        const qsizetype begin = static_cast<qsizetype>(r.offset) - lineStart;
        if (begin >= line.size()) {
            break;
        }
        if (begin > done) {
            cursor.insertText(line.mid(done, begin - done).toString(), QTextCharFormat());
        }
        done = begin + r.length;
        cursor.insertText(line.mid(begin, r.length).toString(), StandingFor(r.original));
    }
    if (line.size() > done) {
        cursor.insertText(line.mid(done).toString(), QTextCharFormat());
    }
}

bool IsBreak(char byte) {
    return byte == '\r' || byte == '\n';
}

// The text with every line break made CR LF.
std::string WithCrLf(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 32);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (IsBreak(bytes[i])) {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
            text += "\r\n";
        } else {
            text += bytes[i];
        }
    }
    return text;
}

// The length of WithCrLf(bytes), without making it.
std::size_t CrLfLength(std::string_view bytes) {
    std::size_t length = bytes.size();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (IsBreak(bytes[i])) {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            } else {
                ++length;
            }
        }
    }
    return length;
}

// The number of lines, as LinesCount counts them in the editor.
int LinesOf(std::string_view bytes) {
    int breaks = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (IsBreak(bytes[i])) {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
            ++breaks;
        }
    }
    if (bytes.empty()) {
        return 0;
    }
    return IsBreak(bytes.back()) ? breaks : breaks + 1;
}

// Where the piece of a long line that starts at from ends: after the last blank in the second
// half of the longest piece, so that the cut falls where word wrapping could break the line
// anyway; without one, at the longest piece.
qsizetype PieceEnd(QStringView line, qsizetype from) {
    const qsizetype longest = from + TMemo::kLongestBlock;
    for (qsizetype end = longest; end > from + TMemo::kLongestBlock / 2; --end) {
        const QChar last = line.at(end - 1);
        if (last == u' ' || last == u'\t') {
            return end;
        }
    }
    return longest;
}

}  // namespace

// The editor's widget. Long lines are held as several blocks of the document, because Qt lays
// a block out whole, again after every change to it, and wraps a run without a break
// opportunity in time that grows with the square of its length. Blocks that continue a line
// carry a mark in their block format; the break before them is the editor's own and no part of
// the text.
class MemoEdit : public QPlainTextEdit {
public:
    explicit MemoEdit(QWidget* parent);

    std::string Text() const;
    void SetText(const std::string& bytes);
    void LoadText(std::string bytes);
    bool Loading() const { return loading_ != nullptr; }
    void Clear();
    TMemo::TextHead Head(std::size_t bytes) const;
    TMemo::TextHead LoadingHead(std::size_t bytes) const;
    int LinesCount() const;
    // The number of the editor's own breaks, which cut long lines into blocks.
    std::size_t OwnBreaks() const;
    void SetMaxLength(int bytes) { maxLength_ = bytes; }
    void SetCapacity(std::size_t bytes) { capacity_ = bytes; }
    std::size_t Capacity() const { return capacity_; }
    int MaxLength() const { return maxLength_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    // The text between two document positions with "\n" for each line break; the editor's own
    // breaks inside long lines are left out.
    QString TextBetween(int from, int to) const;
    QString WholeText() const;
    // The bytes of the text (a line break counting two) between two document positions.
    int BytesBetween(int from, int to) const;
    // Replaces the selection by as much of the text as the limit leaves room for, in the
    // code page: a character it lacks as its best fit or "?", marked.
    void InsertLimited(const QString& text);
    // Cuts the blocks from first to last (inclusive) that are longer than kLongestBlock.
    void CutLongBlocks(const QTextBlock& first, const QTextBlock& last);
    // Moves the cursor over the editor's own breaks next to it, forwards or backwards, so that
    // a key that deletes or steps one character acts on a character of the text.
    void SkipOwnBreaks(bool forwards, bool keepAnchor);

    // Puts the next slice of a loading text into the document.
    void LoadSlice();
    // Ends a load, done or not: the editor takes input again.
    void EndLoad();
    // Takes the checked text into the document at once.
    void SetCheckedText(const std::string& bytes);
    // Replaces the document's text, no character of it marked as standing for another.
    void SetUnmarkedText(const QString& text);

    // A text that LoadText is putting into the document, and where it has got to.
    struct Load {
        explicit Load(std::string text)
            : bytes(std::move(text)), pieces(bytes, TMemo::kLongestBlock) {}
        const std::string bytes;
        memo::PieceReader pieces;
        bool first = true;           // the next piece goes into the document's first block
        bool lastContinues = false;  // the block last put in continues a line
        bool wasReadOnly = false;
        // The length of the text with CR LF line breaks, once Head has counted it.
        std::optional<std::size_t> length;
    };

    int maxLength_ = 0;
    std::size_t capacity_ = 0;
    std::unique_ptr<Load> loading_;
    QTimer* sliceTimer_;
};

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves the focus on, as in the other controls.
    setTabChangesFocus(true);
    // A zero interval: the next slice comes as soon as the events waiting before it are served.
    sliceTimer_ = new QTimer(this);
    sliceTimer_->setInterval(0);
    connect(sliceTimer_, &QTimer::timeout, this, [this] { Dispatch([this] { LoadSlice(); }); });
}

QString MemoEdit::TextBetween(int from, int to) const {
    QString text;
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const int start = block.position();
        if (start - 1 >= from && !ContinuesLine(block)) {
            text += u'\n';
        }
        // The block's own text: toRawText and toPlainText would turn the separators (and the
        // latter also no-break spaces) into something else.
        const QString own = block.text();
        const int begin = std::max(from, start) - start;
        const int end = std::min(to, start + static_cast<int>(own.size())) - start;
        if (end > begin) {
            text += QStringView(own).mid(begin, end - begin);
        }
    }
    return text;
}

QString MemoEdit::WholeText() const {
    return TextBetween(0, document()->characterCount() - 1);
}

int MemoEdit::BytesBetween(int from, int to) const {
    int bytes = 0;
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const int start = block.position();
        if (start - 1 >= from && !ContinuesLine(block)) {
            bytes += kLineBreakBytes;
        }
        const int textEnd = start + block.length() - 1;
        bytes += std::max(0, std::min(to, textEnd) - std::max(from, start));
    }
    return bytes;
}

std::string MemoEdit::Text() const {
    if (loading_) {
        return WithCrLf(loading_->bytes);
    }
    const QString text = WholeText();
    std::u16string crlf;
    crlf.reserve(static_cast<std::size_t>(text.size()) + 16);
    for (QChar c : text) {
        if (c == u'\n') {
            crlf += u"\r\n";
        } else {
            crlf += c.unicode();
        }
    }
    return codepage::FromUtf16(crlf);
}

void MemoEdit::SetText(const std::string& bytes) {
    if (capacity_ > 0 && bytes.size() > capacity_) {
        throw EOutOfResources("Text exceeds memo capacity");
    }
    EndLoad();
    SetCheckedText(bytes);
}

// A big text is put into the document a slice at a time from the window's event loop, because
// Qt takes a document of some megabytes in seconds, and the window serves nothing meanwhile
// (an upload's ticks included). Until the last slice is in, the editor refuses input, and Text()
// and LinesCount() answer for the whole new text.
void MemoEdit::LoadText(std::string bytes) {
    if (capacity_ > 0 && bytes.size() > capacity_) {
        throw EOutOfResources("Text exceeds memo capacity");
    }
    EndLoad();
    if (bytes.size() <= kLoadedAtOnce) {
        SetCheckedText(bytes);
        return;
    }
    SetUnmarkedText(QString());
    loading_ = std::make_unique<Load>(std::move(bytes));
    loading_->wasReadOnly = isReadOnly();
    setReadOnly(true);
    // The slices are no steps the user could undo.
    document()->setUndoRedoEnabled(false);
    sliceTimer_->start();
}

void MemoEdit::SetUnmarkedText(const QString& text) {
    // Qt gives the whole new text the format at the cursor, which may be a replacement's mark.
    QTextCursor plain = textCursor();
    plain.clearSelection();
    plain.setCharFormat(QTextCharFormat());
    setTextCursor(plain);
    setPlainText(text);
}

void MemoEdit::LoadSlice() {
    if (!loading_) {
        return;
    }
    QElapsedTimer clock;
    clock.start();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // The user's cursor, where the slice does not move it: at the end it would go along with the
    // text put in there (at the start, before the first slice), both ends of it.
    const int end = cursor.position();
    const int anchor = textCursor().anchor();
    const int position = textCursor().position();
    Load& load = *loading_;
    // Lines that go in with one insertion; a break in it makes a block of the format of the one
    // the cursor is in, which is never a continuing one.
    QString run;
    const auto flush = [&] {
        if (!run.isEmpty()) {
            cursor.insertText(run);
            run.clear();
        }
    };
    memo::Piece piece;
    bool more = true;
    // One change for the whole slice: the view then lays out again only what it shows.
    cursor.beginEditBlock();
    do {
        const std::size_t stepEnd = load.pieces.Position() + kBytesPerStep;
        while (load.pieces.Position() < stepEnd && (more = load.pieces.Next(piece))) {
            if (!load.first) {
                if (piece.continues || load.lastContinues) {
                    flush();
                    cursor.insertBlock(piece.continues ? ContinuingFormat() : QTextBlockFormat());
                } else {
                    run += u'\n';
                }
            }
            load.first = false;
            load.lastContinues = piece.continues;
            for (std::size_t i = piece.begin; i < piece.end; ++i) {
                run += QChar(codepage::ToUnicode(static_cast<unsigned char>(load.bytes[i])));
            }
        }
        flush();
    } while (more && clock.elapsed() < kSliceMillis);
    cursor.endEditBlock();
    if (anchor == end || position == end) {
        QTextCursor user(document());
        user.setPosition(anchor);
        user.setPosition(position, QTextCursor::KeepAnchor);
        setTextCursor(user);
    }
    if (!more) {
        EndLoad();
    }
}

void MemoEdit::EndLoad() {
    if (!loading_) {
        return;
    }
    sliceTimer_->stop();
    document()->setUndoRedoEnabled(true);
    setReadOnly(loading_->wasReadOnly);
    loading_.reset();
}

void MemoEdit::Clear() {
    EndLoad();
    clear();
}

void MemoEdit::SetCheckedText(const std::string& bytes) {
    // The text as the editor holds it, with one "\n" for each line break. Every byte has its
    // character.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    qsizetype length = 0;
    qsizetype breaks = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\r' || byte == '\n') {
            if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
            text[length++] = u'\n';
            ++breaks;
        } else {
            text[length++] = QChar(codepage::ToUnicode(byte));
        }
    }
    text.truncate(length);

    // The same text again leaves the editor as it is. Counting the editor's bytes walks the
    // blocks only; most new texts differ in length.
    const qsizetype textBytes = (length - breaks) + breaks * kLineBreakBytes;
    if (BytesBetween(0, document()->characterCount() - 1) == textBytes && text == WholeText()) {
        return;
    }

    // What the document holds: each long line cut into pieces, one block each. The numbers of
    // the blocks that continue a line are kept to mark them once the document exists.
    QString shown;
    shown.reserve(text.size() + text.size() / (TMemo::kLongestBlock / 2) + 1);
    std::vector<int> continuing;
    int blockNumber = 0;
    for (qsizetype lineStart = 0;;) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0) {
            lineEnd = text.size();
        }
        const QStringView line = QStringView(text).mid(lineStart, lineEnd - lineStart);
        qsizetype from = 0;
        while (line.size() - from > TMemo::kLongestBlock) {
            const qsizetype end = PieceEnd(line, from);
            shown += line.mid(from, end - from);
            shown += u'\n';
            continuing.push_back(++blockNumber);
            from = end;
        }
        shown += line.mid(from);
        if (lineEnd == text.size()) {
            break;
        }
        shown += u'\n';
        ++blockNumber;
        lineStart = lineEnd + 1;
    }
    SetUnmarkedText(shown);
    if (continuing.empty()) {
        return;
    }

    // Marking the pieces is part of setting the text, not a step the user could undo.
    QTextDocument* doc = document();
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    const QTextBlockFormat format = ContinuingFormat();
    QTextBlock block = doc->begin();
    int number = 0;
    for (int next : continuing) {
        for (; number < next; ++number) {
            block = block.next();
        }
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
}

int MemoEdit::LinesCount() const {
    if (loading_) {
        return LinesOf(loading_->bytes);
    }
    const QString text = WholeText();
    if (text.isEmpty()) {
        return 0;
    }
    const int breaks = static_cast<int>(text.count(u'\n'));
    return text.endsWith(u'\n') ? breaks : breaks + 1;
}

TMemo::TextHead MemoEdit::Head(std::size_t bytes) const {
    if (loading_) {
        return LoadingHead(bytes);
    }
    TMemo::TextHead head;
    std::u16string characters;
    characters.reserve(bytes);
    const QTextDocument* doc = document();
    // The characters of the first blocks only, until the head is full.
    for (QTextBlock block = doc->begin(); block.isValid() && characters.size() < bytes;
         block = block.next()) {
        if (block.position() > 0 && !ContinuesLine(block)) {
            const std::size_t room = bytes - characters.size();
            characters.append(u"\r\n", std::min<std::size_t>(room, kLineBreakBytes));
        }
        for (auto it = block.begin(); characters.size() < bytes && !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString text =
                fragment.text().left(static_cast<qsizetype>(bytes - characters.size()));
            const QVariant original = fragment.charFormat().property(kStandsFor);
            if (original.isValid()) {
                // Neighbouring replacements of one character share a fragment: one per fit.
                const auto character = static_cast<char32_t>(original.toUInt());
                const std::size_t fit =
                    std::max<std::size_t>(1, codepage::FitCharacter(character).length);
                for (std::size_t at = 0; at < static_cast<std::size_t>(text.size()); at += fit) {
                    head.replaced.push_back(
                        codepage::Replacement{characters.size() + at,
                                              static_cast<unsigned char>(std::min<std::size_t>(
                                                  fit, static_cast<std::size_t>(text.size()) - at)),
                                              character});
                }
            }
            characters += text.toStdU16String();
        }
    }
    head.bytes = codepage::FromUtf16(characters);

    // The length from the document's counts: every block's characters and a break before each
    // block but the first, two bytes for a line break and none for one of the editor's own.
    const auto blocks = static_cast<std::size_t>(doc->blockCount());
    const auto characterCount = static_cast<std::size_t>(doc->characterCount());
    head.length = characterCount - blocks + kLineBreakBytes * (blocks - 1 - OwnBreaks());
    return head;
}

// A loading text is the bytes it was given, which hold nothing typed or pasted; what the
// document holds of it so far is not the text yet. Its length is counted once.
TMemo::TextHead MemoEdit::LoadingHead(std::size_t bytes) const {
    const std::string_view text = loading_->bytes;
    TMemo::TextHead head;
    // Every byte gives at least one: as many bytes of the text give at least the head.
    head.bytes = WithCrLf(text.substr(0, bytes)).substr(0, bytes);
    if (!loading_->length) {
        loading_->length = CrLfLength(text);
    }
    head.length = *loading_->length;
    return head;
}

std::size_t MemoEdit::OwnBreaks() const {
    const QTextDocument* doc = document();
    // The formats that mark a block as continuing a line: none in a document that never held
    // a line longer than a block, which then needs no walk through its blocks.
    const QList<QTextFormat> formats = doc->allFormats();
    std::vector<bool> continuing(static_cast<std::size_t>(formats.size()));
    bool any = false;
    for (qsizetype i = 0; i < formats.size(); ++i) {
        if (formats[i].isBlockFormat() && formats[i].boolProperty(kContinuesLine)) {
            continuing[static_cast<std::size_t>(i)] = true;
            any = true;
        }
    }
    if (!any) {
        return 0;
    }
    // The first block continues nothing, whatever its format says.
    std::size_t count = 0;
    for (QTextBlock block = doc->begin().next(); block.isValid(); block = block.next()) {
        const auto index = static_cast<std::size_t>(block.blockFormatIndex());
        if (index < continuing.size() && continuing[index]) {
            ++count;
        }
    }
    return count;
}

void MemoEdit::keyPressEvent(QKeyEvent* event) {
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

    // Keys that delete or step over one character must meet a character, not one of the
    // editor's own breaks, which hold none.
    const bool selected = textCursor().hasSelection();
    const bool backspace =
        event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
    if ((event->matches(QKeySequence::Delete) && !selected) ||
        (event->matches(QKeySequence::MoveToNextChar) && !selected)) {
        SkipOwnBreaks(true, false);
    } else if ((backspace && !selected) ||
               (event->matches(QKeySequence::MoveToPreviousChar) && !selected)) {
        SkipOwnBreaks(false, false);
    } else if (event->matches(QKeySequence::SelectNextChar)) {
        SkipOwnBreaks(true, true);
    } else if (event->matches(QKeySequence::SelectPreviousChar)) {
        SkipOwnBreaks(false, true);
    }
    QPlainTextEdit::keyPressEvent(event);

    // Deleting a line break joins two lines, and with them two pieces of long lines.
    QTextCursor cursor = textCursor();
    if (cursor.block().length() - 1 > TMemo::kLongestBlock) {
        cursor.joinPreviousEditBlock();
        CutLongBlocks(cursor.block(), cursor.block());
        cursor.endEditBlock();
    }
}

void MemoEdit::SkipOwnBreaks(bool forwards, bool keepAnchor) {
    const QTextCursor::MoveMode mode =
        keepAnchor ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    QTextCursor cursor = textCursor();
    const int start = cursor.position();
    if (forwards) {
        while (cursor.atBlockEnd() && cursor.block().next().isValid() &&
               ContinuesLine(cursor.block().next())) {
            cursor.setPosition(cursor.block().next().position(), mode);
        }
    } else {
        while (cursor.atBlockStart() && ContinuesLine(cursor.block())) {
            const QTextBlock previous = cursor.block().previous();
            cursor.setPosition(previous.position() + previous.length() - 1, mode);
        }
    }
    if (cursor.position() != start) {
        setTextCursor(cursor);
    }
}

void MemoEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (event->commitString().isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent preeditOnly(event->preeditString(), event->attributes());
    QPlainTextEdit::inputMethodEvent(&preeditOnly);
    InsertLimited(event->commitString());
    event->accept();
}

void MemoEdit::insertFromMimeData(const QMimeData* source) {
    if (source != nullptr && source->hasText()) {
        InsertLimited(source->text());
    }
}

QMimeData* MemoEdit::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    auto* mime = new QMimeData;
    mime->setText(TextBetween(cursor.selectionStart(), cursor.selectionEnd()));
    return mime;
}

void MemoEdit::InsertLimited(const QString& text) {
    // While a text loads, the editor takes nothing typed or pasted.
    if (isReadOnly()) {
        QApplication::beep();
        return;
    }
    const EditorText clean = ForEditor(text);
    QTextCursor cursor = textCursor();
    qsizetype take = clean.text.size();
    if (maxLength_ > 0) {
        const int start = cursor.selectionStart();
        const int end = cursor.selectionEnd();
        const QTextDocument* doc = document();
        // The characters outside the selection, line breaks left out, already tell whether a
        // huge text leaves any room; only a text near the limit needs its bytes counted.
        const int keptAtLeast = doc->characterCount() - doc->blockCount() - (end - start);
        int room = 0;
        if (keptAtLeast < maxLength_) {
            const int kept = BytesBetween(0, doc->characterCount() - 1) - BytesBetween(start, end);
            room = maxLength_ - kept;
        }
        take = 0;
        for (; take < clean.text.size(); ++take) {
            const int cost = clean.text.at(take) == u'\n' ? kLineBreakBytes : 1;
            if (cost > room) {
                break;
            }
            room -= cost;
        }
        take = WholeReplacements(take, clean.replaced);
    }
    const QStringView fitting = QStringView(clean.text).left(take);
    if (fitting.isEmpty()) {
        if (!clean.text.isEmpty()) {
            QApplication::beep();
        }
        return;
    }
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const int start = cursor.position();
    // Line by line: a block inserted with the text would take over the format of the block it
    // is cut from, and with it a mark of a piece of a long line.
    const QList<QStringView> lines = fitting.split(u'\n');
    qsizetype lineStart = 0;
    std::size_t next = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        }
        InsertMarked(cursor, lines[i], lineStart, clean.replaced, next);
        lineStart += lines[i].size() + 1;
    }
    CutLongBlocks(document()->findBlock(start), cursor.block());
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

void MemoEdit::CutLongBlocks(const QTextBlock& first, const QTextBlock& last) {
    QTextDocument* doc = document();
    QTextCursor cursor(doc);
    const QTextBlockFormat format = ContinuingFormat();
    int position = first.position();
    // Where the last block's text ends; it moves on by every break put in before it.
    int end = last.position() + last.length() - 1;
    for (;;) {
        const QString text = doc->findBlock(position).text();
        std::vector<qsizetype> cuts;
        for (qsizetype from = 0; text.size() - from > TMemo::kLongestBlock;) {
            from = PieceEnd(text, from);
            cuts.push_back(from);
        }
        // From the back, so that the places still to cut stay where they were.
        for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
            cursor.setPosition(position + static_cast<int>(*cut));
            cursor.insertBlock(format);
        }
        const int inserted = static_cast<int>(cuts.size());
        position += static_cast<int>(text.size()) + inserted;
        end += inserted;
        if (position >= end) {
            break;
        }
        ++position;
    }
}

TMemo::TMemo(TWinControl* parent, const char* name, int left, int top, int width, int height)
    : TControl(parent, name, left, top, width, height, new MemoEdit(parent->Client())),
      edit_(static_cast<MemoEdit*>(TControl::Handle())) {
    QObject::connect(edit_, &QPlainTextEdit::textChanged, edit_, [this] { Dispatch(OnChange); });
}

QPlainTextEdit* TMemo::Handle() const {
    return edit_;
}

std::string TMemo::Text() const {
    return edit_->Text();
}

void TMemo::SetText(const std::string& bytes) {
    edit_->SetText(bytes);
}

void TMemo::LoadText(std::string bytes) {
    edit_->LoadText(std::move(bytes));
}

bool TMemo::Loading() const {
    return edit_->Loading();
}

void TMemo::SetMaxLength(int bytes) {
    edit_->SetMaxLength(bytes);
}

void TMemo::SetCapacity(std::size_t bytes) {
    edit_->SetCapacity(bytes);
}

std::size_t TMemo::Capacity() const {
    return edit_->Capacity();
}

int TMemo::MaxLength() const {
    return edit_->MaxLength();
}

int TMemo::LinesCount() const {
    return edit_->LinesCount();
}

TMemo::TextHead TMemo::Head(std::size_t bytes) const {
    return edit_->Head(bytes);
}

void TMemo::Clear() {
    edit_->Clear();
}
