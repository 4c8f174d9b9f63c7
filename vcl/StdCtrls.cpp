#include "StdCtrls.h"

#include "Controls.h"

TLabel::TLabel(QWidget* parent, const char* name, int left, int top, const std::string& caption)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    PlaceControl(this, name, left, top, 0, 0);
    SetCaption(caption);
}

void TLabel::SetCaption(const std::string& caption) {
    setText(QString::fromStdString(caption));
    adjustSize();
}

TEdit::TEdit(QWidget* parent, const char* name, int left, int top, int width, int height,
             const std::string& text)
    : QLineEdit(parent) {
    PlaceControl(this, name, left, top, width, height);
    SetText(text);
}

TButton::TButton(QWidget* parent, const char* name, int left, int top, int width, int height,
                 const std::string& caption)
    : QPushButton(QString::fromStdString(caption), parent) {
    PlaceControl(this, name, left, top, width, height);
    connect(this, &QPushButton::clicked, this, &TButton::Clicked);
}

void TButton::Clicked() {
    Dispatch(OnClick);
    if (modalResult_ != mrNone) {
        if (auto* form = dynamic_cast<TForm*>(window())) {
            form->SetModalResult(modalResult_);
        }
    }
}

TGroupBox::TGroupBox(QWidget* parent, const char* name, int left, int top, int width, int height)
    : QGroupBox(parent) {
    PlaceControl(this, name, left, top, width, height);
}
