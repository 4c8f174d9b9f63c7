// The application object, the form base class and the handler dispatch.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Controls.h"
#include "SysUtils.h"

class QApplication;
class QMainWindow;
class TBitmap;

// An event handler of a control, timer or menu item.
using TNotifyEvent = std::function<void()>;

// Runs an event handler, or a program's start and message loop. An error it raises never
// reaches the Qt event loop: it goes to the standard error display, and the program goes on.
void Dispatch(const TNotifyEvent& handler) noexcept;

class TForm;

class TApplication {
public:
    // The program's start: starts Qt's application object on the command line. Becomes the
    // program's Application.
    TApplication(int& argc, char** argv);
    // Within a Qt application object that runs already (a test's), for the program at the path.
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
    // The title comes from the program's file: its path, or else the file the system started.
    TApplication(std::unique_ptr<QApplication> qtApplication, const std::string& programPath);
    void Adopt(std::unique_ptr<TForm> form);

    std::unique_ptr<QApplication> qtApplication_;  // the program's own; goes last
    std::string title_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
};

extern TApplication* Application;

// Modal results.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

// The base class of every window: controls are placed at pixel positions in its client area,
// below the menu bar. To assistive technology a form with a dialog's frame is a dialog, any
// other form a window.
class TForm : public TWinControl {
public:
    TForm();
    ~TForm() override;

    QMainWindow* Handle() const;
    // The client area: where the form's controls lie.
    QWidget* Client() const override { return client_; }

    void SetCaption(const std::string& caption);
    std::string Caption() const;
    // The picture in the title bar and the task bar.
    void SetIcon(const TBitmap& picture);
    // Places the form on the screen and sizes its client area.
    void SetPlace(int left, int top, int clientWidth, int clientHeight);
    void SetFontHeight(int pixels);
    // A dialog's frame: fixed size, a title bar with the close button only.
    void SetDialogBorder();
    // Puts the form in the middle of its screen.
    void CenterOnScreen();

    // Shows the form modally and returns its modal result once it is closed.
    int ShowModal();
    // Any result but mrNone closes the form.
    void SetModalResult(int result);
    // Closes the form as its close box does: a modal form returns from ShowModal with
    // mrCancel, unless a result was set; the main form ends the message loop.
    void Close();

private:
    friend class FormWindow;
    // The window was closed, by the close box or by Close.
    void Closed();

    QWidget* client_;
    int modalResult_ = mrNone;
    std::function<void()> endModal_;
};
