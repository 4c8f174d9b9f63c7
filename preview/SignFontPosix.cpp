/*
 * Hands on signsim's default font path without checking the file.
 */
#include "Font.h"
#include "SignFont.h"

std::string SignFontPath() {
    return signsim::kDefaultFontPath;
}
