// The process-wide resource tables of the UI: layout items, texts and font files, loaded for the
// player's language and scaled to the screen. Screens only read them.
#pragma once

#include "app/resources/resource_tables.h"
#include "app/resources/ui_description.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ResourceManager final : public ItemConfigSource {
public:
    // The process-wide tables, installed as the widgets' layout-item source.
    static void Create();
    static void Destroy();
    // Throws std::logic_error before Create.
    static ResourceManager& Instance();

    // Replaces all three tables only when the load succeeds; a failure leaves the previous content whole.
    // A missing "resources.dat" throws "Missing resourrce!".
    [[nodiscard]] LoadResult Load(std::u16string_view languageCode, int screenWidth, int screenHeight,
                                  const UiDescriptionFiles& files = {});

    // From here on a load that rebuilds the copy of the description keeps it in memory instead of writing
    // it, until WriteHeldCopy: the copy marks the first start as made, which it is only once its dialogs
    // are through.
    void HoldCopy();
    // Writes the copy the last load rebuilt while held, and writes copies again from then on. False when
    // one was rebuilt and could not be written.
    [[nodiscard]] bool WriteHeldCopy();

    // Throws std::invalid_argument "ResourceManager::GetItemConfig no such ItemConfig ( g,i)" when missing.
    const ItemConfig& GetItemConfig(int group, int index) const override;
    const std::u16string& GetItemText(int group, int index) const;
    // An id without an entry gets an empty one.
    const std::u16string& GetText(int id);

    const LayoutTable& Layout() const { return m_tables.layout; }
    const TextTable& Texts() const { return m_tables.texts; }
    const FontFileTable& FontFiles() const { return m_tables.fonts; }
    // The language the tables hold; empty before the first successful load.
    const std::u16string& LoadedLanguage() const { return m_tables.language; }

    // The language codes of the UI description, read on the first call that finds the list empty: from
    // the copy, or from the description while there is no copy.
    static void ListLanguages(std::vector<std::u16string>& languages, const UiDescriptionFiles& files = {});
    // The language's own name for the language list; its code when the name cannot be read.
    static std::u16string LanguageName(std::u16string_view code, const UiDescriptionFiles& files = {});

private:
    ResourceTables m_tables;
    bool m_holdingCopy = false;
    // The copy rebuilt last while held, and its file name; none before one is.
    std::optional<std::string> m_heldCopy;
    std::u16string m_heldCopyName;
};

// The process-wide language list: empty at start-up, freed at shutdown.
void CreateLanguageList();
void FreeLanguageList();
