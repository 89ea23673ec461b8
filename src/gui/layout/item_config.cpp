// The installed layout table.
#include "gui/layout/item_config.h"

#include <stdexcept>

namespace {
// Not owned: whoever installs the table keeps it alive while it is installed, and the references
// that LookupItemConfig returns point into it.
const ItemConfigSource* g_source = nullptr;
} // namespace

void SetItemConfigSource(const ItemConfigSource* source)
{
    g_source = source;
}

const ItemConfig& LookupItemConfig(int group, int index)
{
    if (!g_source) throw std::logic_error("no layout table is installed");
    return g_source->GetItemConfig(group, index);
}
