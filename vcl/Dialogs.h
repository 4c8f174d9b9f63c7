// The open and save dialogs: Qt's own file dialog (not the desktop's), so that it behaves the
// same everywhere and tests can answer it.
#pragma once

#include <string>

#include "Controls.h"

class TFileDialog : public TComponent {
public:
    // The filter as pairs of description and patterns: "Text Files (*.txt)|*.txt".
    void SetFilter(const std::string& filter) { filter_ = filter; }

    // Added to a chosen name that has no extension; "txt", ".txt" and "*.txt" all mean ".txt".
    void SetDefaultExt(const std::string& extension);

    // The last chosen file as a full path (UTF-8); empty until a file is chosen. The dialog
    // opens with it filled in, and a cancelled dialog leaves it as it was.
    const std::string& FileName() const { return fileName_; }

    // Shows the dialog modally, over the owner's window; true when the user confirmed a file.
    bool Execute();

protected:
    enum class Kind { Open, Save };
    TFileDialog(TComponent* owner, const char* name, Kind kind);

private:
    Kind kind_;
    std::string filter_;
    std::string defaultExt_;
    std::string fileName_;
};

// Accepts a typed name of a file that does not exist: reading it is what fails then.
class TOpenDialog : public TFileDialog {
public:
    TOpenDialog(TComponent* owner, const char* name) : TFileDialog(owner, name, Kind::Open) {}
};

// Replaces an existing file without asking.
class TSaveDialog : public TFileDialog {
public:
    TSaveDialog(TComponent* owner, const char* name) : TFileDialog(owner, name, Kind::Save) {}
};
