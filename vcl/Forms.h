// The application object, the form base class and the handler dispatch.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SysUtils.h"

// An event handler of a control, timer or menu item.
using TNotifyEvent = std::function<void()>;

// Runs an event handler, or a program's start and message loop. An error it raises never
// reaches the Qt event loop: it goes to the standard error display, and the program goes on.
void Dispatch(const TNotifyEvent& handler) noexcept;

class TForm;

class TApplication {
public:
    // Needs a QApplication. Becomes the program's Application.
    explicit TApplication(const std::string& programPath);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize() {}

    // Creates a form that the application owns; the first one becomes the main form.
    template <class Form, class... Args>
    Form* CreateForm(Args&&... args) {
        auto form = std::make_unique<Form>(std::forward<Args>(args)...);
        Form* raw = form.get();
        Adopt(std::move(form));
        return raw;
    }

    // Shows the main form and runs the message loop until the main form closes.
    void Run();

    TForm* MainForm() const { return mainForm_; }
    const std::string& Title() const { return title_; }

    // The standard error display: a modal box with a stop icon and an OK button, titled with
    // the application's title; the program's windows are disabled while it is shown.
    void ShowException(const std::string& message);

    // Yes/No question box without icon, owned by no window: the program's windows stay enabled
    // while it is shown. Returns true for Yes.
    bool AskYesNo(const std::string& text, const std::string& caption);

private:
    void Adopt(std::unique_ptr<TForm> form);

    std::string title_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
};

extern TApplication* Application;

// The base class of every window: controls are placed at pixel positions in its client area,
// below the menu bar. To assistive technology a form with a dialog's frame is a dialog, any
// other form a window.
class TForm : public QMainWindow {
    // Its own class name, by which its accessibility interface is found.
    Q_OBJECT

public:
    TForm();

    // The client area: the parent of the form's controls.
    QWidget* Client() const { return client_; }

    void SetCaption(const std::string& caption);
    std::string Caption() const;
    // Places the form on the screen and sizes its client area.
    void SetPlace(int left, int top, int clientWidth, int clientHeight);
    void SetFontHeight(int pixels);
    // A dialog's frame: fixed size, a title bar with the close button only.
    void SetDialogBorder();
    // Puts the form in the middle of its screen.
    void CenterOnScreen();

    // Shows the form modally and returns its modal result once it is closed.
    int ShowModal();
    void SetModalResult(int result);
    int ModalResult() const { return modalResult_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Enter that no control took presses the default button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* client_;
    int modalResult_ = 0;
    std::function<void()> endModal_;
};

// Modal results.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
