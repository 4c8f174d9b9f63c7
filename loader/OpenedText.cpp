/*
 * Runs file reading and text conversion as one work-thread job.
 */
#include "OpenedText.h"

#include "Classes.h"
#include "TextFileRules.h"
#include "WorkThread.h"

std::string OpenedText(const std::string& fileName, std::size_t capacity) {
    std::string text;
    // The job writes `text` by reference, so it must end before the return.
    RunOnWorkThread(
        [&] { text = textfile::EditorTextFromFileBytes(ReadFileBytes(fileName, capacity + 1)); });
    return text;
}
