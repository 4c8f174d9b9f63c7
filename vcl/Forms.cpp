#include "Forms.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include "BigBlocks.h"
#include "ApplicationTexts.h"
#include "Graphics.h"
#include "QtText.h"
#include "WindowFont.h"

TApplication* Application = nullptr;

// A form's window. Its own class name is how its accessibility interface is found.
class FormWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit FormWindow(TForm* form) : form_(form) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        form_->Closed();
    }

    // Enter that no control took presses the default button.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            for (QPushButton* button : findChildren<QPushButton*>()) {
                if (button->isDefault() && button->isVisible() && button->isEnabled()) {
                    button->click();
                    event->accept();
                    return;
                }
            }
        }
        QMainWindow::keyPressEvent(event);
    }

private:
    TForm* form_;
};

namespace {

// How assistive technology sees a form: a dialog while it has a dialog's frame (screen readers
// announce it as such), otherwise a window. The role is asked each time, as an interface made
// early, while the form was still being built, is kept for the form's life.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}

    QAccessible::Role role() const override {
        return widget()->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = widget()->isModal();
        return state;
    }
};

QAccessibleInterface* FormAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("FormWindow") && object != nullptr && object->isWidgetType()) {
        return new FormAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace

void Dispatch(const TNotifyEvent& handler) noexcept {
    try {
        if (handler) {
            handler();
        }
    } catch (const Exception& e) {
        Application->ShowException(e.Message());
    } catch (...) {
        // Anything that is not one of ours is shown as an error with an empty message.
        Application->ShowException("");
    }
}

TApplication::TApplication(int& argc, char** argv)
    : TApplication(std::make_unique<QApplication>(argc, argv), argc > 0 ? argv[0] : "") {}

TApplication::TApplication(const std::string& programPath) : TApplication(nullptr, programPath) {}

TApplication::TApplication(std::unique_ptr<QApplication> qtApplication,
                           const std::string& programPath)
    : qtApplication_(std::move(qtApplication)),
      title_(ApplicationTitleFor(!programPath.empty()
                                     ? programPath
                                     : QCoreApplication::applicationFilePath().toStdString())) {
    Application = this;
    // Before any window exists: a block that was once served otherwise stays so.
    MapBigBlocks();
    QApplication::setApplicationName(ToQt(title_));
    // The main form's closing ends the loop, whatever other windows exist.
    QApplication::setQuitOnLastWindowClosed(false);
}

TApplication::~TApplication() {
    // Forms go in the reverse order of their creation, before Qt's application object.
    while (!forms_.empty()) {
        forms_.pop_back();
    }
    if (Application == this) {
        Application = nullptr;
    }
}

void TApplication::Adopt(std::unique_ptr<TForm> form) {
    if (mainForm_ == nullptr) {
        mainForm_ = form.get();
    }
    forms_.push_back(std::move(form));
}

void TApplication::Run() {
    if (mainForm_ == nullptr) {
        return;
    }
    mainForm_->Handle()->show();
    QApplication::exec();
}

void TApplication::ShowException(const std::string& message) {
    QMessageBox box(QMessageBox::Critical, ToQt(title_), ToQt(ErrorDisplayText(message)),
                    QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool TApplication::AskYesNo(const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::NoIcon, ToQt(caption), ToQt(text),
                    QMessageBox::Yes | QMessageBox::No);
    // Not modal: the windows behind stay enabled, and timers go on in the local loop.
    box.setWindowModality(Qt::NonModal);
    QEventLoop loop;
    QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
    box.show();
    loop.exec();
    return box.clickedButton() == box.button(QMessageBox::Yes);
}

TForm::TForm() : TWinControl(new FormWindow(this)), client_(new QWidget(Handle())) {
    // Installing the same factory again changes nothing.
    QAccessible::installFactory(FormAccessibleFactory);
    Handle()->setCentralWidget(client_);
    Handle()->setAttribute(Qt::WA_DeleteOnClose, false);
}

TForm::~TForm() {
    // The window takes the widgets of all controls with it; the controls go after it.
    delete Handle();
}

QMainWindow* TForm::Handle() const {
    return static_cast<QMainWindow*>(TWinControl::Handle());
}

void TForm::SetCaption(const std::string& caption) {
    Handle()->setWindowTitle(ToQt(caption));
}

std::string TForm::Caption() const {
    return Handle()->windowTitle().toStdString();
}

void TForm::SetIcon(const TBitmap& picture) {
    Handle()->setWindowIcon(QIcon(picture.Handle()));
}

void TForm::SetPlace(int left, int top, int clientWidth, int clientHeight) {
    client_->setFixedSize(clientWidth, clientHeight);
    Handle()->move(left, top);
}

void TForm::SetFontHeight(int pixels) {
    // A height in pixels, as the forms were designed: 11 is 8 pt at the usual 96 dots per inch.
    QFont font;
    font.setFamilies(WindowFontFamilies());
    font.setPixelSize(pixels);
    Handle()->setFont(font);
}

void TForm::SetDialogBorder() {
    Handle()->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    Handle()->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TForm::CenterOnScreen() {
    QMainWindow* window = Handle();
    window->adjustSize();
    // The window system's frame is known once the window exists.
    window->winId();
    const QScreen* shown = window->screen();
    if (shown == nullptr) {
        return;
    }
    QRect place = window->frameGeometry();
    place.moveCenter(shown->availableGeometry().center());
    window->move(place.topLeft());
}

int TForm::ShowModal() {
    QMainWindow* window = Handle();
    modalResult_ = mrNone;
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    endModal_ = [&loop] { loop.quit(); };
    window->show();
    loop.exec();
    endModal_ = nullptr;
    window->hide();
    window->setWindowModality(Qt::NonModal);
    return modalResult_;
}

void TForm::SetModalResult(int result) {
    modalResult_ = result;
    if (result != mrNone) {
        Close();
    }
}

void TForm::Close() {
    Handle()->close();
}

void TForm::Closed() {
    if (endModal_) {
        if (modalResult_ == mrNone) {
            modalResult_ = mrCancel;
        }
        endModal_();
    } else if (Application != nullptr && Application->MainForm() == this) {
        QApplication::quit();
    }
}

#include "Forms.moc"
