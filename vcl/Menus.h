// The main menu. Its shortcuts are looked up before the focused control sees the key: Ctrl+X
// in the editor runs the menu's command rather than cutting text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Controls.h"
#include "Forms.h"

class QAction;
class QMenu;

class TMenuItem {
public:
    TMenuItem(QAction* action, QMenu* subMenu) : action_(action), subMenu_(subMenu) {}
    // The item as Qt holds it: for the layer itself and for tests.
    QAction* Action() const { return action_; }
    QMenu* SubMenu() const { return subMenu_; }
    TNotifyEvent OnClick;

private:
    QAction* action_;
    QMenu* subMenu_;
};

// Shortcuts are written as "Ctrl+O".
class TMainMenu : public TComponent {
public:
    TMainMenu(TForm* form, const char* name);
    ~TMainMenu() override;

    // A menu on the bar. Its shortcut opens nothing and is not shown beside the caption, but it
    // still takes the key away from the focused control; an empty one takes no key.
    TMenuItem* AddMenu(const char* name, const std::string& caption, const std::string& shortcut);
    // A command in a menu, its shortcut shown beside the caption.
    TMenuItem* AddItem(TMenuItem* menu, const char* name, const std::string& caption,
                       const std::string& shortcut);
    void AddSeparator(TMenuItem* menu, const char* name);

private:
    class ShortcutFilter;

    TMenuItem* Keep(std::unique_ptr<TMenuItem> item);

    TForm* form_;
    std::vector<std::unique_ptr<TMenuItem>> items_;
    std::unique_ptr<ShortcutFilter> shortcuts_;
};
