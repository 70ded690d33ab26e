// Menus: a plain tree of items built from a template; a window's menu bar mirrors it with
// QActions that are updated whenever an item changes.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <memory>
#include <string>
#include <vector>

#include "platform/menu.h"
#include "platform/qt/qt_local.h"

namespace {
// Keeps menus as an owned tree and, while one is attached to a window, mirrors each change into
// the toolkit's actions. A flat template with depths is turned into the tree, attaching walks the
// tree to create the actions, and detaching forgets them without deleting them. State lives in the
// items, so changes made before attaching show up once the bar is built. A chosen action sends its
// command number to the window as MSG_COMMAND. An item with neither text nor submenu is a
// separator.
struct MenuItem {
    std::string text;
    unsigned command;
    bool enabled;
    std::unique_ptr<Menu> submenu;
    QAction* action;  // in the attached menu bar, or null
    bool hidden = false;
};
}  // namespace

struct Menu {
    std::vector<MenuItem> items;
    Window* window;   // the window whose menu bar shows it (top-level menu only)
    QMenuBar* bar;
};

// Consumes the items at one depth and recurses for deeper ones, sharing *index so that the caller
// resumes where the submenu ended. Depths 0, 1, 1, 0 give two top-level items, the first with two
// children.
static bool Build(Menu* menu, const MenuTemplateItem* items, size_t* index, int depth)
{
    while (items[*index].text && items[*index].depth == depth) {
        const MenuTemplateItem& source = items[*index];
        MenuItem item{source.text, source.command, true, nullptr, nullptr};
        (*index)++;
        if (items[*index].text && items[*index].depth > depth) {
            // A submenu may only be one level deeper; a step from 0 to 2 refuses the whole
            // template.
            if (items[*index].depth != depth + 1) return false;
            item.submenu = std::make_unique<Menu>();
            if (!Build(item.submenu.get(), items, index, depth + 1)) return false;
        }
        menu->items.push_back(std::move(item));
    }
    // Fails when the very first item is already too deep, as in a template that starts at depth 1.
    return !items[*index].text || items[*index].depth < depth;
}

Menu* Menu_Load(const MenuTemplateItem* items)
{
    if (!items) return nullptr;
    // Window and bar start out null here, and the unique_ptr frees a half-built tree on failure.
    auto menu = std::make_unique<Menu>();
    size_t index = 0;
    // Text left over means a negative depth ended the top level early, which is refused too.
    if (!Build(menu.get(), items, &index, 0) || items[index].text) return nullptr;
    return menu.release();
}

void Menu_Destroy(Menu* menu)
{
    if (!menu) return;
    Menu_Detach(menu);
    delete menu;
}

static QString ActionText(const std::string& text)
{
    // '&' marks a mnemonic in the toolkit; our texts mean the character itself.
    QString s = QString::fromStdString(text);
    s.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return s;
}

static void AddItems(Menu* menu, QWidget* target, Window* window)
{
    for (MenuItem& item : menu->items) {
        if (item.text.empty() && !item.submenu) {
            item.action = nullptr;
            // A separator directly in the menu bar adds nothing.
            if (auto* m = qobject_cast<QMenu*>(target)) m->addSeparator();
            continue;
        }
        if (item.submenu) {
            auto* sub = new QMenu(ActionText(item.text), target);
            AddItems(item.submenu.get(), sub, window);
            // The submenu's own menu action stands for the item, so text, enabling and visibility
            // work on it as on a plain action.
            item.action = sub->menuAction();
        } else {
            item.action = new QAction(ActionText(item.text), target);
            // Copied by value: the handler must not refer to the item, which can move when another
            // is erased from the vector.
            unsigned command = item.command;
            QObject::connect(item.action, &QAction::triggered, [window, command] {
                Window_Send(window, MSG_COMMAND, MakeLong(static_cast<int>(command), 0), 0);
            });
        }
        item.action->setEnabled(item.enabled);
        item.action->setVisible(!item.hidden);
        target->addAction(item.action);
    }
}

static void ForgetActions(Menu* menu)
{
    for (MenuItem& item : menu->items) {
        item.action = nullptr;
        if (item.submenu) ForgetActions(item.submenu.get());
    }
}

void Menu_Attach(Menu* menu, Window* window, QMenuBar* bar)
{
    menu->window = window;
    menu->bar = bar;
    bar->clear();
    AddItems(menu, bar, window);
}

// Clears pointers only; the actions stay with the bar's widgets, and later changes reach the tree
// alone.
void Menu_Detach(Menu* menu)
{
    if (!menu) return;
    menu->window = nullptr;
    menu->bar = nullptr;
    ForgetActions(menu);
}

int Menu_GetItemCount(const Menu* menu)
{
    return menu ? static_cast<int>(menu->items.size()) : 0;
}

// Returns the text's full length even if the buffer held less, or −1 with an empty string for a
// bad position.
int Menu_GetItemText(const Menu* menu, int position, char* text, size_t size)
{
    if (!menu || position < 0 || position >= static_cast<int>(menu->items.size())) {
        if (text && size) text[0] = '\0';
        return -1;
    }
    return static_cast<int>(CopyUtf8(menu->items[static_cast<size_t>(position)].text, text, size));
}

bool Menu_SetItemText(Menu* menu, int position, const char* text)
{
    if (!menu || !text || position < 0 || position >= static_cast<int>(menu->items.size())) return false;
    MenuItem& item = menu->items[static_cast<size_t>(position)];
    item.text = text;
    if (item.action) item.action->setText(ActionText(item.text));
    return true;
}

int Menu_GetItemCommand(const Menu* menu, int position)
{
    if (!menu || position < 0 || position >= static_cast<int>(menu->items.size())) return -1;
    return static_cast<int>(menu->items[static_cast<size_t>(position)].command);
}

// The result still belongs to the tree and must not be destroyed by the caller; it is null for a
// plain item.
Menu* Menu_GetSubmenu(const Menu* menu, int position)
{
    if (!menu || position < 0 || position >= static_cast<int>(menu->items.size())) return nullptr;
    return menu->items[static_cast<size_t>(position)].submenu.get();
}

// Removes the first match only, searching depth first, whereas enabling, showing and renaming by
// command reach every match.
bool Menu_RemoveCommand(Menu* menu, unsigned command)
{
    if (!menu) return false;
    for (size_t i = 0; i < menu->items.size(); i++) {
        MenuItem& item = menu->items[i];
        if (!item.submenu && item.command == command && !item.text.empty()) {
            delete item.action;  // leaves the menu bar with it
            // The erase shifts later items and invalidates the item reference, so the search ends
            // here.
            menu->items.erase(menu->items.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
        if (item.submenu && Menu_RemoveCommand(item.submenu.get(), command)) return true;
    }
    return false;
}

void Menu_EnableCommand(Menu* menu, unsigned command, bool enable)
{
    if (!menu) return;
    for (MenuItem& item : menu->items) {
        if (item.submenu) {
            Menu_EnableCommand(item.submenu.get(), command, enable);
        } else if (item.command == command && !item.text.empty()) {
            // Stored even without an action, for AddItems to apply on attaching.
            item.enabled = enable;
            if (item.action) item.action->setEnabled(enable);
        }
    }
}

bool Menu_SetCommandText(Menu* menu, unsigned command, const char* text)
{
    if (!menu || !text) return false;
    bool found = false;
    for (MenuItem& item : menu->items) {
        if (item.submenu) {
            // The call stands on its own side of |= so that later submenus are still visited after
            // a match.
            found |= Menu_SetCommandText(item.submenu.get(), command, text);
        } else if (item.command == command && !item.text.empty()) {
            item.text = *text ? text : " ";  // an empty text would make it a separator
            if (item.action) item.action->setText(ActionText(item.text));
            found = true;
        }
    }
    return found;
}

void Menu_ShowCommand(Menu* menu, unsigned command, bool show)
{
    if (!menu) return;
    for (MenuItem& item : menu->items) {
        if (item.submenu) {
            Menu_ShowCommand(item.submenu.get(), command, show);
        } else if (item.command == command && !item.text.empty()) {
            item.hidden = !show;
            if (item.action) item.action->setVisible(show);
        }
    }
}

// The text check keeps a separator from matching through its command number; submenu titles are
// not matched either, only their contents.
static const MenuItem* FindCommand(const Menu* menu, unsigned command)
{
    for (const MenuItem& item : menu->items) {
        if (item.submenu) {
            if (const MenuItem* found = FindCommand(item.submenu.get(), command)) return found;
        } else if (item.command == command && !item.text.empty()) {
            return &item;
        }
    }
    return nullptr;
}

bool Menu_Activate(Menu* menu, unsigned command)
{
    if (!menu) return false;
    const MenuItem* item = FindCommand(menu, command);
    // The action is null unless the menu is attached, so a detached menu activates nothing.
    if (!item || !item->enabled || item->hidden || !item->action) return false;
    // The handler runs inside this call and may change the menu, so the item must not be used
    // afterwards.
    item->action->trigger();
    return true;
}
