// The UI description, the language files and the copy of the description in the settings folder.
#include "app/resources/ui_description.h"

#include "app/resources/required_content.h"
#include "base/files.h"
#include "base/utf.h"
#include "graphics/xml_text.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <ios>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace {

constexpr int kUnreadableTextId = 100;

enum class FillPass { First, Update };

using CaptionTable = std::map<int, std::u16string>;

bool IsNamed(const TiXmlElement* element, const char* name) { return element->ValueStr() == name; }

std::string ReadAll(StreamHandle& stream)
{
    return std::string(std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>());
}

int ReadIntAttribute(const TiXmlElement& element, const char* name, int fallback)
{
    int value = fallback;
    if (const char* text = element.Attribute(name)) ReadDecimalInt(text, value);
    return value;
}

// Multiplying first and truncating toward zero, as the sets were scaled on the device; wide enough that
// hostile coordinates cannot overflow.
int Scale(int value, int screen, int set)
{
    const std::int64_t scaled = static_cast<std::int64_t>(value) * screen / set;
    if (scaled > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (scaled < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(scaled);
}

void ReadStringTable(const TiXmlElement& table, std::map<int, std::u16string>& map)
{
    map.clear();
    for (const TiXmlElement* entry = table.FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
        int id = kUnreadableTextId;
        if (const char* text = entry->Attribute("id")) {
            if (!ReadDecimalInt(text, id)) id = kUnreadableTextId;
        }
        const char* text = entry->GetText();
        map[id] = text ? utf8_to_wide(text) : std::u16string();
    }
}

struct LanguageFile {
    TiXmlDocument document;
    TiXmlElement* forms = nullptr;
};

LoadResult LoadLanguageFile(const TiXmlElement& entry, LanguageFile& file, ResourceTables& tables,
                            CaptionTable& captions)
{
    const char* fileName = entry.Attribute("file_name");
    if (!fileName) return LoadResult::Failed;
    std::string bytes;
    try {
        StreamHandle stream = OpenResource(utf8_to_wide(fileName));
        bytes = ReadAll(stream);
    } catch (const std::ios_base::failure&) {
        return LoadResult::MissingLanguageFile;
    }
    if (!ParseXmlText(file.document, bytes)) return LoadResult::Failed;
    const TiXmlElement* root = file.document.RootElement();
    if (!root || root->NoChildren()) return LoadResult::Failed;

    bool haveStrings = false;
    bool haveCaptions = false;
    const TiXmlElement* fonts = nullptr;
    for (TiXmlElement* child = file.document.RootElement()->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (IsNamed(child, "Strings")) {
            ReadStringTable(*child, tables.texts);
            haveStrings = true;
        } else if (IsNamed(child, "widget_strings")) {
            ReadStringTable(*child, captions);
            haveCaptions = true;
        } else if (IsNamed(child, "Forms")) {
            file.forms = child;
        } else if (IsNamed(child, "Fonts")) {
            fonts = child;
        }
    }
    if (fonts) {
        for (const TiXmlElement* font = fonts->FirstChildElement(); font; font = font->NextSiblingElement()) {
            const char* name = font->Attribute("file_name");
            const char* id = font->Attribute("id");
            if (!name || !id) return LoadResult::Failed;
            tables.fonts[id] = utf8_to_wide(name);
        }
    }
    return haveStrings && haveCaptions ? LoadResult::Loaded : LoadResult::Failed;
}

bool FillLayoutItems(const TiXmlElement& set, int screenWidth, int screenHeight, int setWidth, int setHeight,
                     FillPass pass, const CaptionTable& captions, LayoutTable& layout)
{
    if (pass == FillPass::First) layout.clear();
    // A damaged size would divide by zero; failing sends the load back to "resources.dat".
    if (setWidth <= 0 || setHeight <= 0) return false;
    if (!set.FirstChildElement()) return false;
    for (const TiXmlElement* form = set.FirstChildElement(); form; form = form->NextSiblingElement()) {
        const char* groupText = form->Attribute("id");
        if (!groupText) return false;
        int group = 0;
        ReadDecimalInt(groupText, group);
        for (const TiXmlElement* item = form->FirstChildElement(); item; item = item->NextSiblingElement()) {
            static constexpr const char* kAttributes[] = {"id", "tabIndex", "orderIndex", "x1", "y1", "x2", "y2"};
            for (const char* name : kAttributes) {
                if (!item->Attribute(name)) return false;
            }
            ItemConfig config;
            config.group = group;
            config.index = ReadIntAttribute(*item, "id", 0);
            config.tabIndex = ReadIntAttribute(*item, "tabIndex", 0);
            config.orderIndex = ReadIntAttribute(*item, "orderIndex", 0);
            config.x0 = Scale(ReadIntAttribute(*item, "x1", 0), screenWidth, setWidth);
            config.y0 = Scale(ReadIntAttribute(*item, "y1", 0), screenHeight, setHeight);
            config.x1 = Scale(ReadIntAttribute(*item, "x2", 0), screenWidth, setWidth);
            config.y1 = Scale(ReadIntAttribute(*item, "y2", 0), screenHeight, setHeight);
            int captionId = 0;
            if (const char* text = item->GetText(); text && ReadDecimalInt(text, captionId)) {
                auto caption = captions.find(captionId);
                if (caption != captions.end()) config.text = caption->second;
            }
            if (pass == FillPass::First) {
                layout.push_back(std::move(config));
            } else {
                for (ItemConfig& existing : layout) {
                    if (existing.group == config.group && existing.index == config.index) existing = config;
                }
            }
        }
    }
    return true;
}

// Steps from the chosen language to the filled layout, on a document from the copy or from the description.
LoadResult FillFromDocument(TiXmlDocument& document, const std::string& languageCode, int screenWidth,
                            int screenHeight, ResourceTables& tables)
{
    tables = ResourceTables{};
    const FormsAndLanguage found = FindFormsAndLanguage(document, languageCode);
    if (!found.language || !found.forms) return LoadResult::Failed;
    tables.language = utf8_to_wide(found.language->Attribute("value"));

    CaptionTable captions;
    LanguageFile language;
    const LoadResult languageResult = LoadLanguageFile(*found.language, language, tables, captions);
    if (languageResult != LoadResult::Loaded) return languageResult;

    ChosenSizeSet chosen;
    if (!ChooseSizeSet(*found.forms, screenWidth, screenHeight, false, chosen)) return LoadResult::Failed;
    if (!FillLayoutItems(*chosen.set, screenWidth, screenHeight, chosen.width, chosen.height, FillPass::First,
                         captions, tables.layout)) {
        return LoadResult::Failed;
    }

    // The language's own sets override items only for a set of exactly the screen's size.
    ChosenSizeSet exact;
    if (language.forms && ChooseSizeSet(*language.forms, screenWidth, screenHeight, true, exact)) {
        FillLayoutItems(*exact.set, screenWidth, screenHeight, exact.width, exact.height, FillPass::Update, captions,
                        tables.layout);
    }
    return LoadResult::Loaded;
}

// A damaged copy may hold a character reference that does not convert to wide text; like any other damage,
// that sends the load back to "resources.dat" instead of failing every start.
bool IsFilledFromCopy(TiXmlDocument& copy, const std::string& languageCode, int screenWidth, int screenHeight,
                      ResourceTables& tables)
{
    try {
        return FillFromDocument(copy, languageCode, screenWidth, screenHeight, tables) == LoadResult::Loaded;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

bool IsCopyOfVersion(const TiXmlDocument& copy, const std::string& version)
{
    const TiXmlElement* root = copy.RootElement();
    const char* copyVersion = root ? root->Attribute("version") : nullptr;
    return copyVersion && copyVersion == version;
}

bool IsCurrentCopy(const TiXmlDocument& copy, const std::string& version, const std::string& digest)
{
    if (!IsCopyOfVersion(copy, version)) return false;
    const char* copyDigest = copy.RootElement()->Attribute(kSourceDigestAttribute);
    return copyDigest && copyDigest == digest;
}

} // namespace

bool ReadDecimalInt(const char* text, int& value)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
    if (*p == '+' && p[1] != '-') ++p;
    const char* end = p;
    while (*end) ++end;
    int parsed = 0;
    const auto [next, error] = std::from_chars(p, end, parsed);
    if (error != std::errc()) return false;
    value = parsed;
    return true;
}

std::string DigestText(std::string_view bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = kHex[hash & 0xF];
    return text;
}

bool ChooseSizeSet(TiXmlElement& container, int screenWidth, int screenHeight, bool exactOnly, ChosenSizeSet& chosen)
{
    const std::int64_t w = screenWidth;
    const std::int64_t h = screenHeight;
    ChosenSizeSet exact;
    ChosenSizeSet best;
    for (TiXmlElement* set = container.FirstChildElement(); set; set = set->NextSiblingElement()) {
        if (!set->Attribute("width") || !set->Attribute("height")) return false;
        const int width = ReadIntAttribute(*set, "width", 0);
        const int height = ReadIntAttribute(*set, "height", 0);
        if (width == screenWidth && height == screenHeight) {
            exact = {set, width, height}; // a later exact match replaces an earlier one
            continue;
        }
        if (!best.set) best = {set, width, height};
        if (best.width == 0) continue;
        const std::int64_t bestW = best.width;
        const std::int64_t bestH = best.height;
        const bool closer = std::llabs(bestW - w) > std::llabs(width - w);
        bool replace = false;
        if (w > h) {
            // A square best is never replaced on a landscape screen.
            replace = width > height && (bestW < bestH || (bestW > bestH && closer));
        } else if (w < h) {
            replace = width < height && (bestW > bestH || closer);
        }
        if (replace) best = {set, width, height};
    }
    if (exact.set) {
        chosen = exact;
    } else if (exactOnly || !best.set) {
        return false;
    } else {
        chosen = best;
    }
    for (TiXmlElement* set = container.FirstChildElement(); set; set = set->NextSiblingElement()) {
        if (set != chosen.set) set->Clear();
    }
    return true;
}

FormsAndLanguage FindFormsAndLanguage(TiXmlDocument& document, const std::string& languageCode)
{
    FormsAndLanguage found;
    TiXmlElement* root = document.RootElement();
    if (!root) return found;
    TiXmlElement* languages = nullptr;
    for (TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (IsNamed(child, "Forms")) found.forms = child;
        if (IsNamed(child, "Languages")) languages = child;
    }
    if (!found.forms || !languages) return found;

    TiXmlElement* chosen = nullptr;
    TiXmlElement* fallback = nullptr;
    bool ended = false;
    for (TiXmlElement* entry = languages->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
        const char* value = entry->Attribute("value");
        if (!value) {
            ended = true; // the entry chosen so far stands, without a fallback
            break;
        }
        if (value == languageCode) {
            chosen = entry;
        } else if (!fallback) {
            fallback = entry;
        } else {
            entry->Clear();
        }
    }
    if (!ended) {
        if (!chosen) {
            chosen = fallback;
        } else if (fallback) {
            fallback->Clear();
        }
    }
    found.language = chosen;
    return found;
}

LoadResult LoadUiDescription(const UiDescriptionFiles& files, std::u16string_view languageCode, int screenWidth,
                             int screenHeight, ResourceTables& tables, std::string* heldCopy)
{
    std::string description;
    {
        StreamHandle stream = OpenResource(files.description);
        description = ReadAll(stream);
    }
    StreamHandle copyStream = OpenSettingsFile(files.copy);
    const std::string copyBytes = ReadAll(copyStream);
    const std::string version = wide_to_utf8(files.version);
    const std::string digest = DigestText(description);
    const std::string code = wide_to_utf8(languageCode);

    // Texts keep their blanks and line breaks, for the rest of the run.
    TiXmlBase::SetCondenseWhiteSpace(false);
    TiXmlDocument document;
    if (ParseXmlText(document, copyBytes) && IsCurrentCopy(document, version, digest) &&
        IsFilledFromCopy(document, code, screenWidth, screenHeight, tables)) {
        return LoadResult::Loaded; // the copy stays byte for byte as it was
    }

    // Anything the copy could not give is rebuilt once from the description.
    LoadResult result = LoadResult::Failed;
    std::exception_ptr failure;
    try {
        if (ParseXmlText(document, description) && document.RootElement()) {
            document.RootElement()->SetAttribute("version", version);
            document.RootElement()->SetAttribute(kSourceDigestAttribute, digest);
            result = FillFromDocument(document, code, screenWidth, screenHeight, tables);
        }
    } catch (...) {
        // A text that does not convert, or anything else: a copy may still serve; without one, the
        // caller learns what went wrong.
        failure = std::current_exception();
    }
    if (result != LoadResult::Loaded) {
        // A damaged description would end every start: a copy of this version made from an earlier one
        // still serves, when it holds the screen's size set and the language.
        TiXmlDocument earlier;
        const bool copyServes = ParseXmlText(earlier, copyBytes) && IsCopyOfVersion(earlier, version) &&
                                IsFilledFromCopy(earlier, code, screenWidth, screenHeight, tables);
        if (copyServes) return LoadResult::Loaded;
        if (failure) std::rethrow_exception(failure);
        return result;
    }

    std::string printed;
    printed << document;
    if (heldCopy) {
        *heldCopy = std::move(printed);
        return LoadResult::Loaded;
    }
    copyStream->clear();
    copyStream->seekp(0);
    copyStream->write(printed.data(), static_cast<std::streamsize>(printed.size()));
    return LoadResult::Loaded;
}

namespace {

// Calls visit with each language entry, in order, up to the first without "value": those of the copy, or
// of the description while there is no usable copy (a settings folder that takes no file never gets
// one); nothing when neither can be read.
template <class Visit>
void ForEachListedLanguage(const UiDescriptionFiles& files, Visit visit)
{
    StreamHandle copyStream = OpenSettingsFileReadOnly(files.copy);
    TiXmlDocument document;
    if (!ParseXmlText(document, ReadAll(copyStream)) || !document.RootElement()) {
        std::string description;
        if (!ReadWholeFile(ResourcePath(files.description), description) || !ParseXmlText(document, description) ||
            !document.RootElement())
            return;
    }
    const TiXmlElement* languages = nullptr;
    for (const TiXmlElement* child = document.RootElement()->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (IsNamed(child, "Languages")) languages = child;
    }
    for (const TiXmlElement* entry = languages ? languages->FirstChildElement() : nullptr; entry && entry->Attribute("value");
         entry = entry->NextSiblingElement()) {
        visit(*entry);
    }
}

// The entry's code; none when it does not convert to wide text (a character reference such as
// "&#xD800;" passes the UTF-8 check), and such an entry is not offered.
std::optional<std::u16string> EntryCode(const TiXmlElement& entry)
{
    try {
        return utf8_to_wide(entry.Attribute("value"));
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

} // namespace

std::vector<std::u16string> ReadLanguageList(const UiDescriptionFiles& files)
{
    std::vector<std::u16string> list;
    ForEachListedLanguage(files, [&](const TiXmlElement& entry) {
        if (std::optional<std::u16string> code = EntryCode(entry)) list.push_back(std::move(*code));
    });
    return list;
}

namespace {

// Throws std::invalid_argument for a text of the file that does not convert to wide text.
std::u16string ReadOwnLanguageName(const UiDescriptionFiles& files, std::u16string_view code)
{
    const std::u16string fallback(code);
    // As the load chooses: the last entry with the code.
    std::string fileName;
    ForEachListedLanguage(files, [&](const TiXmlElement& entry) {
        if (EntryCode(entry) == fallback && entry.Attribute("file_name"))
            fileName = entry.Attribute("file_name");
    });
    std::string bytes;
    if (fileName.empty() || !ReadWholeFile(ResourcePath(utf8_to_wide(fileName)), bytes)) return fallback;
    TiXmlDocument file;
    if (!ParseXmlText(file, bytes) || !file.RootElement()) return fallback;
    std::map<int, std::u16string> texts;
    for (const TiXmlElement* child = file.RootElement()->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (IsNamed(child, "Strings")) ReadStringTable(*child, texts);
    }
    const auto name = texts.find(kLanguageNameText);
    return name == texts.end() || name->second.empty() ? fallback : name->second;
}

} // namespace

std::u16string ReadLanguageName(const UiDescriptionFiles& files, std::u16string_view code)
{
    try {
        return ReadOwnLanguageName(files, code);
    } catch (const std::invalid_argument&) {
        // A character reference such as "&#xD800;" passes the UTF-8 check and fails only here; the file
        // cannot be loaded either, and choosing it says so.
        return std::u16string(code);
    }
}
