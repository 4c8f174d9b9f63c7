/*
 * Answers dialogs from inside the modal loops that block the test. AnswerLater puts a Poll behind
 * a single-shot timer; Step looks for the window and sets the timer again until it appears, then
 * records its state and hands it to the answer, which closes it. The functions for file dialogs
 * and message boxes supply the finder and the answer, and must be called before the action that
 * opens the window. The caller shares the Seen that the poll fills and reads it after the action
 * returns.
 */
#include "ModalBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

namespace {

constexpr std::chrono::milliseconds kPollPeriod{10};

// Polls of earlier actions stop when this changes.
int generation = 0;

void RecordCommon(QWidget* window, Seen& seen) {
    seen.shown = true;
    seen.objectName = window->objectName();
    seen.title = window->windowTitle();
    seen.applicationModal = window->windowModality() == Qt::ApplicationModal;
    // mainWindowEnabled keeps its false when neither named window is visible; if both are, the one
    // visited last decides.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        const QString name = top->objectName();
        if ((name == QStringLiteral("MainWindow") || name == QStringLiteral("DigitSplitWindow")) &&
            top->isVisible()) {
            seen.mainWindowEnabled = top->isEnabled();
        }
    }
}

// Unblocks an action whose window never matched: whatever box or modal window is open goes.
void CloseWhatIsOpen() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) {
            continue;
        }
        // done ends the box with this result even if it has no such button.
        if (auto* box = qobject_cast<QMessageBox*>(top)) {
            box->done(QMessageBox::No);
        }
    }
    // Closing one modal window can bring up the one beneath it, hence the loop. A window that
    // refuses to close is still the active one afterwards, and the break keeps the loop from
    // spinning on it.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->done(QDialog::Rejected);
        } else {
            modal->close();
        }
        if (QApplication::activeModalWidget() == modal) {
            break;
        }
    }
}

// The pending timer's callback holds the shared pointer, so a Poll lives until its last step
// without any other owner. Its generation is the value at creation, compared later with the global
// one.
struct Poll {
    int generation;
    QElapsedTimer clock;
    std::chrono::milliseconds bound;
    std::function<QWidget*()> find;
    std::function<void(QWidget*, Seen&)> answer;
    Watch seen;
};

// The generation comes first, so a stale poll neither searches nor answers. A found window ends
// the poll, so one call of AnswerLater serves one window. The bound counts only when nothing was
// found, so a window that appears late is still answered.
void Step(const std::shared_ptr<Poll>& poll) {
    if (poll->generation != generation) {
        return;
    }
    if (QWidget* window = poll->find()) {
        RecordCommon(window, *poll->seen);
        poll->answer(window, *poll->seen);
        return;
    }
    if (poll->clock.elapsed() > poll->bound.count()) {
        CloseWhatIsOpen();
        return;
    }
    // The timer fires in whichever event loop is running, also the nested one of a dialog's
    // exec(), and that is how a step gets its turn while the action is blocked.
    QTimer::singleShot(kPollPeriod, [poll] { Step(poll); });
}

// Null when the dialog has no such child, as when the platform's native dialog is used; the
// callers handle that.
QLineEdit* NameField(QFileDialog* dialog) {
    // Qt's own dialog names its name field so.
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

void RecordFileDialog(QFileDialog* dialog, Seen& seen) {
    seen.acceptMode = dialog->acceptMode();
    seen.nameFilters = dialog->nameFilters();
    seen.defaultSuffix = dialog->defaultSuffix();
    if (QLineEdit* field = NameField(dialog)) {
        seen.typedName = field->text();
    }
    seen.folder = dialog->directory().absolutePath();
}

}  // namespace

Watch AnswerLater(std::function<QWidget*()> find, std::function<void(QWidget*, Seen&)> answer,
                  std::chrono::milliseconds bound) {
    auto poll = std::make_shared<Poll>();
    poll->generation = generation;
    poll->clock.start();
    poll->bound = bound;
    poll->find = std::move(find);
    poll->answer = std::move(answer);
    poll->seen = std::make_shared<Seen>();
    // Even a delay of 0 waits for the event loop, so the first search happens after this function
    // has returned.
    QTimer::singleShot(0, [poll] { Step(poll); });
    return poll->seen;
}

void StopAnswering() {
    // Raised before the closing, so a timer that fires from here on finds its poll outdated.
    ++generation;
    CloseWhatIsOpen();
}

QMessageBox* ShownMessageBox(const QString& title) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(top);
        if (box != nullptr && box->isVisible() &&
            (title.isEmpty() || box->windowTitle() == title)) {
            return box;
        }
    }
    return nullptr;
}

QFileDialog* ShownFileDialog(const QString& dialogName) {
    // Looks only at the topmost modal window: while a message box lies over the file dialog, the
    // dialog is not found.
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    return dialog != nullptr && dialog->isVisible() && dialog->objectName() == dialogName ? dialog
                                                                                          : nullptr;
}

// Confirming the name can make the dialog open a message box of its own, for example about
// overwriting a file. That box blocks this answer until another poll, set up beforehand with
// AnswerBoxLater, presses a button.
Watch ChooseFileLater(const char* dialogName, const QString& typed, const QString& folder) {
    const QString name = QString::fromLatin1(dialogName);
    return AnswerLater([name] { return ShownFileDialog(name); },
                       [typed, folder](QWidget* window, Seen& seen) {
                           auto* dialog = static_cast<QFileDialog*>(window);
                           // Recorded before the folder and the name change, so Seen shows the
                           // dialog as the program opened it.
                           RecordFileDialog(dialog, seen);
                           if (!folder.isEmpty()) {
                               dialog->setDirectory(folder);
                           }
                           if (QLineEdit* field = NameField(dialog)) {
                               // Typing goes to the focused name field, and what is typed
                               // replaces the file picked in the list.
                               QApplication::setActiveWindow(dialog);
                               field->setFocus();
                               field->setText(typed);
                           } else {
                               dialog->selectFile(typed);
                           }
                           // Validates the typed name as the dialog's Open or Save button does.
                           static_cast<QDialog*>(dialog)->accept();
                           // accept leaves the dialog open when it turns the name down; rejecting
                           // it then lets the action's modal loop return. The call goes through
                           // QDialog because QFileDialog declares accept protected.
                           if (dialog->isVisible()) {
                               dialog->reject();
                           }
                       });
}

Watch CancelFileDialogLater(const char* dialogName) {
    const QString name = QString::fromLatin1(dialogName);
    return AnswerLater([name] { return ShownFileDialog(name); },
                       [](QWidget* window, Seen& seen) {
                           auto* dialog = static_cast<QFileDialog*>(window);
                           RecordFileDialog(dialog, seen);
                           dialog->reject();
                       });
}

Watch AnswerBoxLater(QMessageBox::StandardButton button, const QString& title,
                     std::chrono::milliseconds bound) {
    return AnswerLater([title] { return ShownMessageBox(title); },
                       [button](QWidget* window, Seen& seen) {
                           auto* box = static_cast<QMessageBox*>(window);
                           seen.text = box->text();
                           seen.icon = box->icon();
                           // A click takes the same path as a user's, with the button's signals.
                           // If the box lacks the button, done still ends its loop with that
                           // result.
                           if (QAbstractButton* pressed = box->button(button)) {
                               pressed->click();
                           } else {
                               box->done(button);
                           }
                       },
                       bound);
}
