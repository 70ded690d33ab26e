// The menu items of a program's menu template that its text table has no Japanese for. Items
// named by a number only are places the program fills (recent files) and need none.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "framework/text_tables.h"
#include "platform/menu.h"

inline std::vector<std::string> MenuTexts_Untranslated(const MenuTemplateItem* menu, const TextTables& tables)
{
    std::vector<std::string> missing;
    for (const MenuTemplateItem* item = menu; item->text; item++) {
        if (strspn(item->text, "0123456789") == strlen(item->text)) continue;  // a separator or a place
        bool found = false;
        for (int i = 0; i < tables.menu_count && !found; i++) found = strcmp(tables.menu[i].english, item->text) == 0;
        if (!found) missing.push_back(item->text);
    }
    return missing;
}
