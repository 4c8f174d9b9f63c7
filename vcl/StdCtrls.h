// Labels, single-line edit fields, push buttons and group boxes.
#pragma once

#include <string>

#include "Controls.h"
#include "Forms.h"

class QLabel;
class QLineEdit;
class QPushButton;

// A label that sizes itself to its caption.
class TLabel : public TControl {
public:
    TLabel(TWinControl* parent, const char* name, int left, int top, const std::string& caption);
    QLabel* Handle() const;
    void SetCaption(const std::string& caption);
    std::string Caption() const;
};

// A single-line edit field; what is typed is not limited.
class TEdit : public TControl {
public:
    TEdit(TWinControl* parent, const char* name, int left, int top, int width, int height,
          const std::string& text);
    QLineEdit* Handle() const;
    void SetText(const std::string& text);
    std::string Text() const;
};

// A push button with a caption.
class TButton : public TControl {
public:
    TButton(TWinControl* parent, const char* name, int left, int top, int width, int height,
            const std::string& caption);
    QPushButton* Handle() const;
    TNotifyEvent OnClick;

    // The default button: Enter anywhere in its form presses it.
    void SetDefault(bool isDefault);
    // A click closes the form with this modal result after OnClick; mrNone for none.
    void SetModalResult(int result) { modalResult_ = result; }

private:
    void Clicked();

    int modalResult_ = mrNone;
};

// A group box without caption: a frame around other controls.
class TGroupBox : public TWinControl {
public:
    TGroupBox(TWinControl* parent, const char* name, int left, int top, int width, int height);
};
