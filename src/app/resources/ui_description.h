// Reading the UI description and the language files into resource tables, with the per-language, per-size
// copy of the description in the settings folder.
#pragma once

#include "app/resources/resource_tables.h"

#include <tinyxml.h>

#include <string>
#include <string_view>

// The file names and the copy's version text the program uses.
inline constexpr std::u16string_view kUiDescriptionFile = u"resources.dat";
inline constexpr std::u16string_view kUiDescriptionCopyFile = u"cached_resources.dat";
inline constexpr std::u16string_view kUiDescriptionVersion = u"16";
// Our attribute on the copy's root: the digest of the "resources.dat" it was made from.
inline constexpr const char* kSourceDigestAttribute = "source_digest";

struct UiDescriptionFiles {
    std::u16string_view description = kUiDescriptionFile;
    std::u16string_view copy = kUiDescriptionCopyFile;
    std::u16string_view version = kUiDescriptionVersion;
};

// Fills the tables for the language and the screen size. A missing description throws "Missing resourrce!";
// other failures are returned, with the tables as far as the load got (callers load into fresh tables).
// When the description cannot be used, whether it fails or throws (a text that does not convert), a copy
// of the version that fills the tables for the screen and the language serves in its place, and stays as
// it is; without one, what the description threw is thrown. A copy rebuilt from the description is
// written to the settings folder, or, when heldCopy is given, left there instead of written.
LoadResult LoadUiDescription(const UiDescriptionFiles& files, std::u16string_view languageCode, int screenWidth,
                             int screenHeight, ResourceTables& tables, std::string* heldCopy = nullptr);

// A decimal int after optional blanks and sign; trailing text is ignored. False when there are no digits
// or the number does not fit.
bool ReadDecimalInt(const char* text, int& value);

// The 16 hex digits of a 64-bit FNV-1a digest.
std::string DigestText(std::string_view bytes);

struct ChosenSizeSet {
    TiXmlElement* set = nullptr;
    int width = 0;
    int height = 0;
};

// Picks the size set for the screen among the container's children and empties the others. False when a
// set lacks "width" or "height", or none can be chosen.
bool ChooseSizeSet(TiXmlElement& container, int screenWidth, int screenHeight, bool exactOnly, ChosenSizeSet& chosen);

struct FormsAndLanguage {
    TiXmlElement* forms = nullptr;
    TiXmlElement* language = nullptr;
};

// The last "Forms" and the chosen language entry (the first entry when none matches); entries not chosen
// are emptied of their children.
FormsAndLanguage FindFormsAndLanguage(TiXmlDocument& document, const std::string& languageCode);

// The language codes in the copy, in order; in the description while the copy is missing or damaged
// (none when that cannot be read either). An entry whose code does not convert to wide text is left out.
std::vector<std::u16string> ReadLanguageList(const UiDescriptionFiles& files);

// The own name of the language with that code, its entry found as ReadLanguageList finds the codes: the
// text kLanguageNameText of the file its entry names. The code itself when the entry, the file or the
// text is missing, empty or damaged, or a text of the file does not convert to wide text.
std::u16string ReadLanguageName(const UiDescriptionFiles& files, std::u16string_view code);
