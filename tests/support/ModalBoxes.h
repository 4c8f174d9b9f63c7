// Answers the boxes and dialogs that a test's action opens: a single-shot timer waits for the
// box, looks at it and closes it, while the action's own modal loop runs.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QWidget>
#include <functional>

struct SeenBox {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool applicationModal = false;
};

// The top-level window that matches, if any is visible now.
QWidget* FindVisibleBox(const std::function<bool(QWidget*)>& matches);

// Calls answer(box) on the first visible message box once it appears (polling every 10 ms,
// giving up after timeoutMs); the answer must close the box.
void AnswerMessageBoxLater(std::function<void(QMessageBox*)> answer, int timeoutMs = 10000);

// Records the next message box and presses its default or OK button.
void AcknowledgeNextMessageBox(SeenBox& seen, int timeoutMs = 10000);
