/*
 * Builds the fixed English texts of the file errors, appending the file name unchanged and without
 * quotes.
 */
#include "FileMessages.h"

std::string CannotOpenFileMessage(const std::string& fileName) {
    return "Cannot open file " + fileName;
}

std::string CannotCreateFileMessage(const std::string& fileName) {
    return "Cannot create file " + fileName;
}

std::string StreamReadErrorMessage() {
    return "Stream read error";
}

std::string StreamWriteErrorMessage() {
    return "Stream write error";
}
