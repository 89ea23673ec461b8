// The process-wide resource tables and the language list.
#include "app/resources/resource_manager.h"

#include "base/files.h"

#include <memory>
#include <stdexcept>

namespace {
// Owns the one instance; it is null before Create and after Destroy, and Instance throws while it
// is null.
std::unique_ptr<ResourceManager> g_resources;

std::vector<std::u16string>& LanguageList()
{
    // A function-local static, so the language list outlives any ResourceManager and is shared
    // across calls.
    static std::vector<std::u16string> list;
    return list;
}
} // namespace

void ResourceManager::Create()
{
    g_resources = std::make_unique<ResourceManager>();
    SetItemConfigSource(g_resources.get());
}

void ResourceManager::Destroy()
{
    // The source is uninstalled before the reset, so it never points at a freed instance.
    SetItemConfigSource(nullptr);
    g_resources.reset();
}

ResourceManager& ResourceManager::Instance()
{
    if (!g_resources) throw std::logic_error("The resource tables do not exist.");
    return *g_resources;
}

LoadResult ResourceManager::Load(std::u16string_view languageCode, int screenWidth, int screenHeight,
                                 const UiDescriptionFiles& files)
{
    ResourceTables fresh;
    std::string rebuilt;
    // A buffer is passed only while a copy is held; LoadUiDescription then leaves a rebuilt copy
    // in it instead of writing it.
    const LoadResult result =
        LoadUiDescription(files, languageCode, screenWidth, screenHeight, fresh, m_holdingCopy ? &rebuilt : nullptr);
    if (result != LoadResult::Loaded) return result;
    m_tables = std::move(fresh);
    // Stays empty when the settings copy served, so a copy held from an earlier load is kept; a
    // newer rebuild replaces it.
    if (!rebuilt.empty()) {
        m_heldCopy = std::move(rebuilt);
        m_heldCopyName = files.copy;
    }
    return result;
}

void ResourceManager::HoldCopy() { m_holdingCopy = true; }

bool ResourceManager::WriteHeldCopy()
{
    // The hold ends before the write, so later loads write their copies even when this write
    // fails.
    m_holdingCopy = false;
    if (!m_heldCopy) return true;
    const bool written = WriteSettingsFile(m_heldCopyName, *m_heldCopy);
    m_heldCopy.reset();
    return written;
}

const ItemConfig& ResourceManager::GetItemConfig(int group, int index) const
{
    for (const ItemConfig& item : m_tables.layout) {
        if (item.group == group && item.index == index) return item;
    }
    throw std::invalid_argument("ResourceManager::GetItemConfig no such ItemConfig ( " + std::to_string(group) + "," +
                                std::to_string(index) + ")");
}

const std::u16string& ResourceManager::GetItemText(int group, int index) const
{
    return GetItemConfig(group, index).text;
}

// The map's operator[] inserts an empty text for an unknown id, which is why this method is not
// const.
const std::u16string& ResourceManager::GetText(int id) { return m_tables.texts[id]; }

void ResourceManager::ListLanguages(std::vector<std::u16string>& languages, const UiDescriptionFiles& files)
{
    OpenResource(files.description); // must exist on every call, though its content is not used
    std::vector<std::u16string>& list = LanguageList();
    // An empty read result is not cached, so the next call reads again.
    if (list.empty()) list = ReadLanguageList(files);
    languages = list;
}

std::u16string ResourceManager::LanguageName(std::u16string_view code, const UiDescriptionFiles& files)
{
    return ReadLanguageName(files, code);
}

void CreateLanguageList() { LanguageList().clear(); }

void FreeLanguageList() { LanguageList().clear(); }
