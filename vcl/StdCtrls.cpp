/*
 * Wraps Qt's label, line edit, push button and group box as controls. Each constructor creates the
 * widget inside the parent's Client() and hands it to the base class, and the typed Handle()
 * methods cast it back. Texts enter and leave as UTF-8.
 */
#include "StdCtrls.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "QtText.h"

// The size starts as 0 by 0, since SetCaption fits the label to its text.
TLabel::TLabel(TWinControl* parent, const char* name, int left, int top, const std::string& caption)
    : TControl(parent, name, left, top, 0, 0, new QLabel(parent->Client())) {
    // Qt's default guesses the format and would show "<b>x</b>" as a bold x.
    Handle()->setTextFormat(Qt::PlainText);
    SetCaption(caption);
}

QLabel* TLabel::Handle() const {
    return static_cast<QLabel*>(TControl::Handle());
}

void TLabel::SetCaption(const std::string& caption) {
    Handle()->setText(ToQt(caption));
    Handle()->adjustSize();
}

std::string TLabel::Caption() const {
    return Handle()->text().toStdString();
}

TEdit::TEdit(TWinControl* parent, const char* name, int left, int top, int width, int height,
             const std::string& text)
    : TControl(parent, name, left, top, width, height, new QLineEdit(parent->Client())) {
    SetText(text);
}

QLineEdit* TEdit::Handle() const {
    return static_cast<QLineEdit*>(TControl::Handle());
}

void TEdit::SetText(const std::string& text) {
    Handle()->setText(ToQt(text));
}

std::string TEdit::Text() const {
    return Handle()->text().toStdString();
}

TButton::TButton(TWinControl* parent, const char* name, int left, int top, int width, int height,
                 const std::string& caption)
    : TControl(parent, name, left, top, width, height,
               new QPushButton(ToQt(caption), parent->Client())) {
    QObject::connect(Handle(), &QPushButton::clicked, Handle(), [this] { Clicked(); });
}

QPushButton* TButton::Handle() const {
    return static_cast<QPushButton*>(TControl::Handle());
}

void TButton::SetDefault(bool isDefault) {
    Handle()->setDefault(isDefault);
}

// The modal result is read after OnClick, so a handler that calls SetModalResult decides it for
// the same click.
void TButton::Clicked() {
    Dispatch(OnClick);
    if (modalResult_ != mrNone) {
        // The cast gives null when the button's window is no TForm; the click then only runs
        // OnClick.
        if (auto* form = dynamic_cast<TForm*>(FindControl(Handle()->window()))) {
            form->SetModalResult(modalResult_);
        }
    }
}

TGroupBox::TGroupBox(TWinControl* parent, const char* name, int left, int top, int width,
                     int height)
    : TWinControl(parent, name, left, top, width, height, new QGroupBox(parent->Client())) {}
