#include "Menus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>

TMainMenu::TMainMenu(TForm* form, const char* name) : QObject(form), form_(form) {
    setObjectName(QString::fromLatin1(name));
    form_->menuBar()->setObjectName(QString::fromLatin1(name));
    qApp->installEventFilter(this);
}

TMainMenu::~TMainMenu() {
    qApp->removeEventFilter(this);
}

TMenuItem* TMainMenu::Keep(std::unique_ptr<TMenuItem> item) {
    items_.push_back(std::move(item));
    return items_.back().get();
}

TMenuItem* TMainMenu::AddMenu(const char* name, const std::string& caption,
                              const QKeySequence& shortcut) {
    QMenu* menu = form_->menuBar()->addMenu(QString::fromStdString(caption));
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    // A separate, invisible action holds the shortcut: it does nothing but claim the key.
    auto* silent = new QAction(form_);
    silent->setShortcut(shortcut);
    form_->addAction(silent);
    shortcuts_.append(shortcut);
    return Keep(std::make_unique<TMenuItem>(menu->menuAction(), menu));
}

TMenuItem* TMainMenu::AddItem(TMenuItem* menu, const char* name, const std::string& caption,
                              const QKeySequence& shortcut) {
    QAction* action = menu->SubMenu()->addAction(QString::fromStdString(caption));
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    shortcuts_.append(shortcut);
    TMenuItem* item = Keep(std::make_unique<TMenuItem>(action, nullptr));
    connect(action, &QAction::triggered, this, [item] { Dispatch(item->OnClick); });
    return item;
}

void TMainMenu::AddSeparator(TMenuItem* menu, const char* name) {
    menu->SubMenu()->addSeparator()->setObjectName(QString::fromLatin1(name));
}

bool TMainMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != form_) {
        return false;
    }
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    for (const QKeySequence& shortcut : shortcuts_) {
        if (pressed.matches(shortcut) == QKeySequence::ExactMatch) {
            // Refusing the override leaves the key to the menu's shortcut.
            event->ignore();
            return true;
        }
    }
    return false;
}
