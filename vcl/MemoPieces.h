// How the editor holds a text in its document: one block per line, a line longer than the
// longest block cut into pieces of one block each, after a blank where one is near the piece's
// end. Works on the text's bytes, so that a big text can be taken in a piece at a time.
// Plain C++: no Qt.
#pragma once

#include <cstddef>
#include <string_view>

namespace memo {

// One block of the document: the bytes [begin, end) of the text, without a line break.
// `continues` marks a block whose break before it is the editor's own, not one of the text.
struct Piece {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool continues = false;
};

// The blocks of a text in order. CR LF, a lone CR and a lone LF each end a line; a text that
// ends with a line break has an empty last block, and an empty text one empty block.
class PieceReader {
public:
    PieceReader(std::string_view bytes, std::size_t longestBlock);

    // The next block; false once every block was given.
    bool Next(Piece& piece);
    // Where the next block starts in the text.
    std::size_t Position() const { return next_; }

private:
    // The end of a piece cut from a line longer than the longest block that starts at from.
    std::size_t CutEnd(std::size_t from) const;
    // Steps over the line break at pos.
    std::size_t AfterBreak(std::size_t pos) const;

    std::string_view bytes_;
    std::size_t longest_;
    std::size_t next_ = 0;
    bool continues_ = false;
    bool done_ = false;
};

}  // namespace memo
