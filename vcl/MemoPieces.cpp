#include "MemoPieces.h"

#include <algorithm>

namespace memo {

namespace {

bool IsBreak(char byte) {
    return byte == '\r' || byte == '\n';
}

bool IsBlank(char byte) {
    return byte == ' ' || byte == '\t';
}

}  // namespace

PieceReader::PieceReader(std::string_view bytes, std::size_t longestBlock)
    : bytes_(bytes), longest_(longestBlock) {}

bool PieceReader::Next(Piece& piece) {
    if (done_) {
        return false;
    }
    const std::size_t start = next_;
    piece.begin = start;
    piece.continues = continues_;
    const std::size_t limit = std::min(bytes_.size(), start + longest_);
    const auto found = std::find_if(bytes_.begin() + static_cast<std::ptrdiff_t>(start),
                                    bytes_.begin() + static_cast<std::ptrdiff_t>(limit), IsBreak);
    std::size_t end = static_cast<std::size_t>(found - bytes_.begin());
    if (end == limit && limit == bytes_.size()) {
        done_ = true;
    } else if (end < limit || IsBreak(bytes_[limit])) {
        // The line ends within the longest block, or exactly at its end.
        next_ = AfterBreak(end);
        continues_ = false;
    } else {
        end = CutEnd(start);
        next_ = end;
        continues_ = true;
    }
    piece.end = end;
    return true;
}

// After the last blank in the second half of the longest piece, so that the cut falls where
// word wrapping could break the line anyway; without one, at the longest piece.
std::size_t PieceReader::CutEnd(std::size_t from) const {
    const std::size_t longest = from + longest_;
    for (std::size_t end = longest; end > from + longest_ / 2; --end) {
        if (IsBlank(bytes_[end - 1])) {
            return end;
        }
    }
    return longest;
}

std::size_t PieceReader::AfterBreak(std::size_t pos) const {
    if (bytes_[pos] == '\r' && pos + 1 < bytes_.size() && bytes_[pos + 1] == '\n') {
        return pos + 2;
    }
    return pos + 1;
}

}  // namespace memo
