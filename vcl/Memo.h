// The multi-line text editor. It shows Unicode, but its text is Windows-1251 bytes with CR LF
// line breaks, and only characters that have such a byte ever enter it: a typed or pasted
// character that the code page lacks enters as its best fit ("é" as "e", "ß" as "ss") or as
// "?", and the editor remembers which characters stand for another one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "CodePage.h"
#include "Controls.h"
#include "Forms.h"
#include "SysUtils.h"

class MemoEdit;
class QPlainTextEdit;

// "Text exceeds memo capacity": the editor refused a text longer than it holds.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

class TMemo : public TControl {
public:
    TMemo(TWinControl* parent, const char* name, int left, int top, int width, int height);
    QPlainTextEdit* Handle() const;

    // The text as Windows-1251 bytes, CR LF line breaks.
    std::string Text() const;
    // Replaces the whole text; the typing limit does not apply. CR LF, a lone CR and a lone LF
    // each start a new line. The same text again changes nothing. A text longer than the
    // capacity raises EOutOfResources, and the editor keeps the text it had.
    void SetText(const std::string& bytes);
    // As SetText, for a text that may be big (a file's): the window goes on serving its events
    // while the editor takes it. Text() and LinesCount() give the new text at once; the editor
    // takes no input until all of it is shown, which Loading() tells.
    void LoadText(std::string bytes);
    bool Loading() const;

    // The most bytes of text SetText takes, a line break counting two; 0 (the default) for no
    // limit. The owner sets it.
    void SetCapacity(std::size_t bytes);
    std::size_t Capacity() const;

    // The longest block the document holds (after an edit, until the next key is handled): a
    // longer line is shown in pieces, each cut after a blank where one is near its end.
    static constexpr int kLongestBlock = 4096;

    // Typing limit in bytes, a line break counting two; 0 for none. It applies to what the user
    // types or pastes, not to text set by the program.
    void SetMaxLength(int bytes);
    int MaxLength() const;

    // The number of lines: 0 for an empty editor; a final line break starts no new line.
    int LinesCount() const;
    void Clear();

    // The start of the text, as the sign reads it, without reading the whole text.
    struct TextHead {
        std::string bytes;  // the first bytes of the text (at most the number asked for)
        // The characters among them that were typed or pasted as another one, in the order of
        // the text; offsets into `bytes`, a best fit of two bytes ("ss") counting as one.
        std::vector<codepage::Replacement> replaced;
        std::size_t length = 0;  // bytes of the whole text, a line break counting two
    };
    // Reads the characters of the first `bytes` only, and the length from the document's
    // counts: cheap even for a text of the editor's whole capacity. While a text loads, the
    // head of that text, as Text() gives it.
    TextHead Head(std::size_t bytes) const;

    // Runs after every change of the document: typing, pasting, deleting, undo, SetText, Clear,
    // each slice of a loading text.
    TNotifyEvent OnChange;

private:
    MemoEdit* edit_;
};
