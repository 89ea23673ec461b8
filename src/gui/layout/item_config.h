// One layout item of the UI description, and the seam through which widgets read the layout table that
// the application's resource tables hold (the widgets sit below the application and cannot name it).
#pragma once

#include <string>

struct ItemConfig {
    int group = 0;
    int index = 0;
    int orderIndex = 0;
    int tabIndex = 0;
    std::u16string text;
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

class ItemConfigSource {
public:
    virtual ~ItemConfigSource() = default;
    // Throws std::invalid_argument "ResourceManager::GetItemConfig no such ItemConfig ( g,i)" when missing.
    virtual const ItemConfig& GetItemConfig(int group, int index) const = 0;
};

// Installed by the application at start-up; null uninstalls. Tests install a table of their own.
void SetItemConfigSource(const ItemConfigSource* source);
// The installed source's item; throws std::logic_error when no source is installed.
const ItemConfig& LookupItemConfig(int group, int index);
