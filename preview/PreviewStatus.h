// The preview's status line: how much of the text the sign shows, how many characters were
// typed or pasted as another one, and how long the upload takes. Plain C++: no Qt.
#pragma once

#include <cstddef>
#include <string>

#include "Edition.h"

// `length` in bytes of the whole text (a line break counting two), `replaced` among the
// characters the sign shows. UTF-8, one line, e.g.
// "31 of 509 characters  ·  2 replaced  ·  upload 15.39 s".
std::string PreviewStatusText(std::size_t length, std::size_t replaced, stream::Edition edition);
