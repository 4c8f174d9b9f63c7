// The open and save dialogs: Qt's own file dialog (not the desktop's), so that it behaves the
// same everywhere and tests can answer it.
#pragma once

#include <QFileDialog>
#include <QObject>
#include <QWidget>
#include <string>

class TFileDialog : public QObject {
public:
    // The filter as pairs of description and patterns: "Text Files (*.txt)|*.txt".
    void SetFilter(const std::string& filter) { filter_ = filter; }
    const std::string& Filter() const { return filter_; }

    // Added to a chosen name that has no extension; "txt", ".txt" and "*.txt" all mean ".txt".
    void SetDefaultExt(const std::string& extension);
    const std::string& DefaultExt() const { return defaultExt_; }

    // The last chosen file as a full path (UTF-8); empty until a file is chosen. The dialog
    // opens with it filled in, and a cancelled dialog leaves it as it was.
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& fileName) { fileName_ = fileName; }

    // Shows the dialog modally; true when the user confirmed a file.
    bool Execute();

protected:
    TFileDialog(QWidget* owner, const char* name, QFileDialog::AcceptMode mode);

private:
    QWidget* owner_;
    QFileDialog::AcceptMode mode_;
    std::string filter_;
    std::string defaultExt_;
    std::string fileName_;
};

// Accepts a typed name of a file that does not exist: reading it is what fails then.
class TOpenDialog : public TFileDialog {
public:
    TOpenDialog(QWidget* owner, const char* name)
        : TFileDialog(owner, name, QFileDialog::AcceptOpen) {}
};

// Replaces an existing file without asking.
class TSaveDialog : public TFileDialog {
public:
    TSaveDialog(QWidget* owner, const char* name)
        : TFileDialog(owner, name, QFileDialog::AcceptSave) {}
};

// Qt's form of a filter: "Text Files (*.txt)|*.txt" gives "Text Files (*.txt)", and a
// description without its patterns gets them added ("Text|*.txt;*.text" gives
// "Text (*.txt *.text)"). One Qt filter per pair.
QStringList QtNameFilters(const std::string& filter);
