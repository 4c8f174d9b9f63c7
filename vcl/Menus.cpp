/*
 * Builds the menu bar of a form's main window out of Qt actions and lets its shortcuts win over
 * the focused control. AddMenu and AddItem wrap a Qt action in a TMenuItem that the menu owns and
 * register the shortcut with an event filter. When a registered key is pressed, the filter keeps
 * the control from claiming it, Qt then triggers the action, and a command's action calls the
 * item's OnClick through Dispatch. AddMenu has to come first, since its result tells the other
 * calls where to add.
 */
#include "Menus.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "QtText.h"

// Refuses the focused control a key that is one of the menu's shortcuts, so that the shortcut
// gets it.
class TMainMenu::ShortcutFilter : public QObject {
public:
    // Installed on the application, because Qt sends ShortcutOverride to whichever widget has the
    // focus, not to the main window.
    explicit ShortcutFilter(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~ShortcutFilter() override { qApp->removeEventFilter(this); }
    ShortcutFilter(const ShortcutFilter&) = delete;
    ShortcutFilter& operator=(const ShortcutFilter&) = delete;

    // An empty sequence does no harm here: a pressed key is one combination long and never matches
    // it exactly.
    void Add(const QKeySequence& shortcut) { shortcuts_.append(shortcut); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) {
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        // Controls in another window, such as a dialog, keep their keys.
        if (widget == nullptr || widget->window() != window_) {
            return false;
        }
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const QKeySequence& shortcut : shortcuts_) {
            if (pressed.matches(shortcut) == QKeySequence::ExactMatch) {
                // Refusing the override leaves the key to the menu's shortcut.
                event->ignore();
                // Passed on, the event would reach the control, which could accept it after all.
                return true;
            }
        }
        return false;
    }

private:
    QWidget* window_;
    QList<QKeySequence> shortcuts_;
};

namespace {

// Portable text reads "Ctrl+O" alike in each locale; an empty text gives an empty sequence.
QKeySequence ShortcutOf(const std::string& text) {
    return QKeySequence(ToQt(text), QKeySequence::PortableText);
}

}  // namespace

TMainMenu::TMainMenu(TForm* form, const char* name)
    : TComponent(form), form_(form), shortcuts_(std::make_unique<ShortcutFilter>(form->Handle())) {
    SetName(name);
    form_->Handle()->menuBar()->setObjectName(QString::fromLatin1(name));
}

// Defined here because the unique_ptr needs the complete ShortcutFilter to delete it.
TMainMenu::~TMainMenu() = default;

// The items sit behind pointers, so those handed out stay valid when the vector grows.
TMenuItem* TMainMenu::Keep(std::unique_ptr<TMenuItem> item) {
    items_.push_back(std::move(item));
    return items_.back().get();
}

TMenuItem* TMainMenu::AddMenu(const char* name, const std::string& caption,
                              const std::string& shortcut) {
    QMainWindow* window = form_->Handle();
    QMenu* menu = window->menuBar()->addMenu(ToQt(caption));
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    // A separate, invisible action holds the shortcut: it does nothing but claim the key.
    if (!shortcut.empty()) {
        auto* silent = new QAction(window);
        silent->setShortcut(ShortcutOf(shortcut));
        window->addAction(silent);
        shortcuts_->Add(ShortcutOf(shortcut));
    }
    return Keep(std::make_unique<TMenuItem>(menu->menuAction(), menu));
}

// The menu must come from AddMenu: an item made here has a null SubMenu().
TMenuItem* TMainMenu::AddItem(TMenuItem* menu, const char* name, const std::string& caption,
                              const std::string& shortcut) {
    QAction* action = menu->SubMenu()->addAction(ToQt(caption));
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(ShortcutOf(shortcut));
    shortcuts_->Add(ShortcutOf(shortcut));
    TMenuItem* item = Keep(std::make_unique<TMenuItem>(action, nullptr));
    // OnClick is read at the time of the click, so it may be set after this call.
    QObject::connect(action, &QAction::triggered, action, [item] { Dispatch(item->OnClick); });
    return item;
}

void TMainMenu::AddSeparator(TMenuItem* menu, const char* name) {
    menu->SubMenu()->addSeparator()->setObjectName(QString::fromLatin1(name));
}
