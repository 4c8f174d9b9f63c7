#include "ModalBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>

QWidget* FindVisibleBox(const std::function<bool(QWidget*)>& matches) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && matches(widget)) {
            return widget;
        }
    }
    return nullptr;
}

namespace {

void Poll(std::shared_ptr<QElapsedTimer> clock, std::function<void(QMessageBox*)> answer,
          int timeoutMs) {
    QWidget* found =
        FindVisibleBox([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; });
    if (found != nullptr) {
        answer(static_cast<QMessageBox*>(found));
        return;
    }
    if (clock->elapsed() > timeoutMs) {
        // The box never came: close whatever waits for an answer, so that the test fails
        // instead of hanging.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
        }
        return;
    }
    QTimer::singleShot(10, [clock, answer, timeoutMs] { Poll(clock, answer, timeoutMs); });
}

}  // namespace

void AnswerMessageBoxLater(std::function<void(QMessageBox*)> answer, int timeoutMs) {
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QTimer::singleShot(0, [clock, answer, timeoutMs] { Poll(clock, answer, timeoutMs); });
}

void AcknowledgeNextMessageBox(SeenBox& seen, int timeoutMs) {
    AnswerMessageBoxLater(
        [&seen](QMessageBox* box) {
            seen.shown = true;
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            seen.applicationModal = box->windowModality() == Qt::ApplicationModal;
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            if (ok != nullptr) {
                ok->click();
            } else {
                box->close();
            }
        },
        timeoutMs);
}
