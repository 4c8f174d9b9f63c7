// Answers the boxes and dialogs that a test's action opens. A single-shot timer polls for the
// window while the action runs its modal loop, looks at it and answers it. If the window never
// comes, the poll gives up after a bound and closes whatever box or modal window is open, so a
// faulty action fails its test instead of hanging it.
#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

struct Seen {
    bool shown = false;
    QString objectName;
    QString title;
    QString text;  // a box's text
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool applicationModal = false;
    bool mainWindowEnabled = false;  // whether the window behind could still be used
    // A file dialog's state as it opened.
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QStringList nameFilters;
    QString defaultSuffix;
    QString typedName;  // the name field
    QString folder;
};

using Watch = std::shared_ptr<Seen>;

inline constexpr std::chrono::milliseconds kAnswerBound{10000};

// Calls answer(window) on the first window that find() returns; the answer must close it.
Watch AnswerLater(std::function<QWidget*()> find, std::function<void(QWidget*, Seen&)> answer,
                  std::chrono::milliseconds bound = kAnswerBound);

// Stops every poll still waiting and closes what they waited for; for the end of an action
// that may open nothing, or a test's tear-down.
void StopAnswering();

// The visible message box (with this title, if one is given), if any.
QMessageBox* ShownMessageBox(const QString& title = {});
// The modal file dialog with this object name, if it is shown.
QFileDialog* ShownFileDialog(const QString& dialogName);

// The modal file dialog with this object name: goes to the folder if one is given, types the
// name (a full path, or a name in the folder it shows) and confirms it; or cancels it.
Watch ChooseFileLater(const char* dialogName, const QString& typed, const QString& folder = {});
Watch CancelFileDialogLater(const char* dialogName);

// The first visible message box (with this title, if one is given): records its text and icon
// and presses the button.
Watch AnswerBoxLater(QMessageBox::StandardButton button, const QString& title = {},
                     std::chrono::milliseconds bound = kAnswerBound);
