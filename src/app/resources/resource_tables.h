// The three resource tables: layout items, texts and font files.
#pragma once

#include "gui/layout/item_config.h"

#include <map>
#include <string>
#include <vector>

// In the UI description's order; searched linearly, the first match wins.
using LayoutTable = std::vector<ItemConfig>;
using TextTable = std::map<int, std::u16string>;
// Font id ("base", "system") to file name, as the font set reads it.
using FontFileTable = std::map<std::string, std::u16string>;

struct ResourceTables {
    LayoutTable layout;
    TextTable texts;
    FontFileTable fonts;
    // The code of the language entry the tables were filled from (the first entry when the code asked
    // for was absent), which may differ from the player's option.
    std::u16string language;
};

// Why a load did not replace the tables.
enum class LoadResult { Loaded, Failed, MissingLanguageFile };
