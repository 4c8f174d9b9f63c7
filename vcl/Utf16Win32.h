// UTF-8 text as the UTF-16 that the Win32 API's wide functions take. Windows builds only.
#pragma once

#include <string>

// Empty for an empty text, and for one the system cannot convert. Bytes that are no UTF-8 are
// not refused: the system replaces them, as it does for any caller that asks for no checks.
std::wstring WideFromUtf8(const std::string& utf8);
