// The multi-line text editor. It shows Unicode, but its text is Windows-1251 bytes with CR LF
// line breaks, and only characters that have such a byte ever enter it (others become "?").
#pragma once

#include <QPlainTextEdit>
#include <QTextBlock>
#include <cstddef>
#include <string>

#include "SysUtils.h"

// "Text exceeds memo capacity": the editor refused a text longer than it holds.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

// Long lines are held as several blocks of the document, because Qt lays a block out whole,
// again after every change to it, and wraps a run without a break opportunity in time that
// grows with the square of its length. Blocks that continue a line carry a mark in their block
// format; the break before them is the editor's own and no part of the text.
class TMemo : public QPlainTextEdit {
public:
    TMemo(QWidget* parent, const char* name, int left, int top, int width, int height);

    // The text as Windows-1251 bytes, CR LF line breaks.
    std::string Text() const;
    // Replaces the whole text; the typing limit does not apply. CR LF, a lone CR and a lone LF
    // each start a new line. A text longer than kCapacity raises EOutOfResources, and the editor
    // keeps the text it had.
    void SetText(const std::string& bytes);

    // The most bytes of text the editor takes, a line break counting two. Far beyond any text
    // for the sign, it keeps a stray huge file from taking the memory and freezing the window.
    static constexpr std::size_t kCapacity = 16 * 1024 * 1024;

    // The longest block the document holds (after an edit, until the next key is handled): a
    // longer line is shown in pieces, each cut after a blank where one is near its end.
    static constexpr int kLongestBlock = 4096;

    // Typing limit in bytes, a line break counting two; 0 for none. It applies to what the user
    // types or pastes, not to text set by the program.
    void SetMaxLength(int bytes) { maxLength_ = bytes; }
    int MaxLength() const { return maxLength_; }

    // The number of lines: 0 for an empty editor; a final line break starts no new line.
    int LinesCount() const;
    void Clear() { clear(); }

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
    // Replaces the selection by as much of the text as the limit leaves room for.
    void InsertLimited(const QString& text);
    // Cuts the blocks from first to last (inclusive) that are longer than kLongestBlock.
    void CutLongBlocks(const QTextBlock& first, const QTextBlock& last);
    // Moves the cursor over the editor's own breaks next to it, forwards or backwards, so that
    // a key that deletes or steps one character acts on a character of the text.
    void SkipOwnBreaks(bool forwards, bool keepAnchor);

    int maxLength_ = 0;
};
