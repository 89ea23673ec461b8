// The UI content as the build ships it into a runtime resources folder: its languages in list order, and
// a copy of the description, every language file and the fonts they name into a test's folder, so tests
// that look at screens can run them in every language.
#pragma once

#include "graphics/xml_text.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_support {

struct ShippedLanguage {
    std::string code;
    std::string file;
};

// The language entries of the folder's "resources.dat"; throws when it is missing or broken, so a test
// never passes over no language at all.
inline std::vector<ShippedLanguage> ShippedLanguages(const std::filesystem::path& runtime)
{
    TiXmlDocument description;
    if (!ParseXmlText(description, TempFolder::ReadFile(runtime / "resources.dat")) || !description.RootElement())
        throw std::runtime_error("the shipped resources.dat does not parse");
    const TiXmlElement* list = description.RootElement()->FirstChildElement("Languages");
    std::vector<ShippedLanguage> languages;
    for (const TiXmlElement* l = list ? list->FirstChildElement() : nullptr; l; l = l->NextSiblingElement()) {
        if (l->Attribute("value") && l->Attribute("file_name"))
            languages.push_back({l->Attribute("value"), l->Attribute("file_name")});
    }
    if (languages.empty()) throw std::runtime_error("the shipped resources.dat lists no language");
    return languages;
}

// The codes alone, as a parameterised test's values.
inline std::vector<std::string> ShippedLanguageCodes(const std::filesystem::path& runtime)
{
    std::vector<std::string> codes;
    for (const ShippedLanguage& language : ShippedLanguages(runtime)) codes.push_back(language.code);
    return codes;
}

// "resources.dat", every language file and every font file a language names.
inline void CopyUiContent(const TempFolder& folder, const std::filesystem::path& runtime)
{
    folder.CopyResource(runtime / "resources.dat", "resources.dat");
    for (const ShippedLanguage& language : ShippedLanguages(runtime)) {
        folder.CopyResource(runtime / language.file, language.file);
        TiXmlDocument file;
        if (!ParseXmlText(file, TempFolder::ReadFile(runtime / language.file)) || !file.RootElement())
            throw std::runtime_error(language.file + " does not parse");
        const TiXmlElement* fonts = file.RootElement()->FirstChildElement("Fonts");
        for (const TiXmlElement* f = fonts ? fonts->FirstChildElement() : nullptr; f; f = f->NextSiblingElement()) {
            if (f->Attribute("file_name")) folder.CopyResource(runtime / f->Attribute("file_name"), f->Attribute("file_name"));
        }
    }
}

} // namespace test_support
