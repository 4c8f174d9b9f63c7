// Labels, single-line edit fields, push buttons and group boxes.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "Forms.h"

// A label that sizes itself to its caption.
class TLabel : public QLabel {
public:
    TLabel(QWidget* parent, const char* name, int left, int top, const std::string& caption);
    void SetCaption(const std::string& caption);
    std::string Caption() const { return text().toStdString(); }
};

// A single-line edit field; what is typed is not limited.
class TEdit : public QLineEdit {
public:
    TEdit(QWidget* parent, const char* name, int left, int top, int width, int height,
          const std::string& text);
    void SetText(const std::string& text) { setText(QString::fromStdString(text)); }
    std::string Text() const { return text().toStdString(); }
};

// A push button with a caption.
class TButton : public QPushButton {
public:
    TButton(QWidget* parent, const char* name, int left, int top, int width, int height,
            const std::string& caption);
    TNotifyEvent OnClick;

    // The default button: Enter anywhere in its form presses it.
    void SetDefault(bool isDefault) { setDefault(isDefault); }
    // A click closes the form with this modal result after OnClick; mrNone for none.
    void SetModalResult(int result) { modalResult_ = result; }
    int ModalResult() const { return modalResult_; }

private:
    void Clicked();

    int modalResult_ = mrNone;
};

// A group box without caption: a frame around other controls.
class TGroupBox : public QGroupBox {
public:
    TGroupBox(QWidget* parent, const char* name, int left, int top, int width, int height);
};
