// The resource tables: size-set choice, scaling, languages, texts and the layout-item errors.
#include "app/resources/resource_manager.h"
#include "ui_content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

using namespace ui_test;

namespace {

// One case for ChooseSizeSet: the screen size, the set sizes written into the document in that
// order, whether only an exact size counts, and the index of the set expected to win, or nullopt
// when none should.
struct SizeSetCase {
    const char* name;
    int screenWidth;
    int screenHeight;
    std::vector<std::pair<int, int>> sets;
    bool exactOnly;
    std::optional<int> chosen; // index of the chosen set
};

// Lets the test framework print a case by its name alone, so failure messages stay short.
void PrintTo(const SizeSetCase& c, std::ostream* out) { *out << c.name; }

class SizeSetChoice : public testing::TestWithParam<SizeSetCase> {};

TEST_P(SizeSetChoice, PicksTheSetAndEmptiesTheOthers)
{
    const SizeSetCase& c = GetParam();
    std::string xml = "<Forms>";
    // Each set gets one item so that the emptying can be seen: after the choice the chosen set
    // keeps its child and every other set has lost it.
    for (auto [w, h] : c.sets) xml += SetXml(w, h, ItemXml(1, 0, 0, 1, 1));
    xml += "</Forms>";
    TiXmlDocument document;
    document.Parse(xml.c_str());
    ChosenSizeSet chosen;
    const bool found = ChooseSizeSet(*document.RootElement(), c.screenWidth, c.screenHeight, c.exactOnly, chosen);
    ASSERT_EQ(found, c.chosen.has_value());
    if (!found) return;
    int index = 0;
    // Walks the sets in document order and compares by pointer, so a case with two equal sizes
    // still tells which of them was chosen.
    for (TiXmlElement* set = document.RootElement()->FirstChildElement(); set; set = set->NextSiblingElement(), ++index) {
        EXPECT_EQ(set == chosen.set, index == *c.chosen);
        EXPECT_EQ(set->NoChildren(), index != *c.chosen) << "set " << index;
    }
    EXPECT_EQ(chosen.width, c.sets[*c.chosen].first);
    EXPECT_EQ(chosen.height, c.sets[*c.chosen].second);
}

// For example, "LaterExactWins" has two identical exact sets and expects index 1, so a later exact
// match replaces an earlier one. In "PortraitReplacesFartherSquare", a 240x320 screen takes
// 240x400 over 320x320.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeSetChoice,
    testing::Values(SizeSetCase{"ExactFirst", 240, 320, {{240, 320}, {480, 640}}, false, 0},
                    SizeSetCase{"PortraitTakesPortrait", 240, 320, {{480, 640}, {640, 480}}, false, 0},
                    SizeSetCase{"LandscapeTakesLandscape", 320, 240, {{480, 640}, {640, 480}}, false, 1},
                    SizeSetCase{"LandscapeKeepsSquareBest", 320, 240, {{320, 320}, {640, 480}}, false, 0},
                    SizeSetCase{"PortraitKeepsCloserSquare", 240, 320, {{320, 320}, {480, 640}}, false, 0},
                    SizeSetCase{"PortraitReplacesFartherSquare", 240, 320, {{320, 320}, {240, 400}}, false, 1},
                    SizeSetCase{"LaterExactWins", 240, 320, {{240, 320}, {240, 320}}, false, 1},
                    SizeSetCase{"ExactOnlyFindsNone", 240, 320, {{480, 640}}, true, std::nullopt},
                    SizeSetCase{"NoSets", 240, 320, {}, false, std::nullopt}),
    [](const testing::TestParamInfo<SizeSetCase>& info) { return info.param.name; });

// The first set matches the screen exactly, yet the second set's missing height makes the whole
// choice fail.
TEST(SizeSetChoiceErrors, ASetWithoutHeightFailsTheChoice)
{
    TiXmlDocument document;
    document.Parse("<Forms><set width=\"240\" height=\"320\"/><set width=\"480\"/></Forms>");
    ChosenSizeSet chosen;
    EXPECT_FALSE(ChooseSizeSet(*document.RootElement(), 240, 320, false, chosen));
}

class ResourceTablesTest : public testing::Test {
protected:
    // Forwards the language code and screen size; the resource files themselves are written into
    // m_folder beforehand.
    LoadResult Load(std::u16string_view code, int w, int h) { return m_resources.Load(code, w, h); }

    test_support::TempFolder m_folder;
    ResourceManager m_resources;
};

// The set is 480x640 and the screen 240x320. x0 gives 100*240/480 = 50 and y0 gives 640*320/640 =
// 320. x1 gives 1*240/480 = 0 after truncation. Dividing first would give 240/480 = 0 and make x0
// zero.
TEST_F(ResourceTablesTest, ScalesMultiplyingFirstAndTruncating)
{
    m_folder.WriteResource("resources.dat",
                           Description(SetXml(480, 640, ItemXml(1, 100, 640, 1, 1)), LanguageEntry("en", "en.xml")));
    m_folder.WriteResource("en.xml", LanguageFile("", ""));
    ASSERT_EQ(Load(u"en", 240, 320), LoadResult::Loaded);
    const ItemConfig& item = m_resources.GetItemConfig(1, 1);
    EXPECT_EQ(item.x0, 50);
    EXPECT_EQ(item.y0, 320);
    EXPECT_EQ(item.x1, 0);
    EXPECT_EQ(item.y1, 0);
}

// "fr" is not in the list, so the first entry, English, loads. A later load of "de" then replaces
// the texts.
TEST_F(ResourceTablesTest, UnknownLanguageLoadsTheFirstEntry)
{
    StandardContent content;
    content.WriteTo(m_folder);
    ASSERT_EQ(Load(u"fr", 480, 640), LoadResult::Loaded);
    EXPECT_EQ(m_resources.GetText(5), u"Five");
    ASSERT_EQ(Load(u"de", 480, 640), LoadResult::Loaded);
    EXPECT_EQ(m_resources.GetText(5), u"F\u00fcnf");
}

// A language element with no code comes before the matching "en" entry, and the load fails instead
// of going on to that entry.
TEST_F(ResourceTablesTest, AnEntryWithoutValueEndsTheSearch)
{
    StandardContent content;
    content.description = Description(SetXml(480, 640, ItemXml(1, 0, 0, 1, 1)),
                                      "<language file_name=\"english.xml\"/>" + LanguageEntry("en", "english.xml"));
    content.WriteTo(m_folder);
    EXPECT_EQ(Load(u"en", 480, 640), LoadResult::Failed);
}

// "no id" and "abc" both land on id 100, and the later one overwrites "first". " 12 " still parses
// as 12, and the empty element gives id 3 an empty text.
TEST_F(ResourceTablesTest, TextIdsThatAreNotNumbersBecome100)
{
    StandardContent content;
    content.english = LanguageFile(StringXml("100", "first") + "<s>no id</s>" + StringXml("abc", "second") +
                                       StringXml(" 12 ", "twelve") + "<s id=\"3\"/>",
                                   "");
    content.WriteTo(m_folder);
    ASSERT_EQ(Load(u"en", 480, 640), LoadResult::Loaded);
    EXPECT_EQ(m_resources.Texts(), (TextTable{{3, u""}, {12, u"twelve"}, {100, u"second"}}));
}

// The text comes back verbatim: the blanks at both ends and the CR LF pair survive.
TEST_F(ResourceTablesTest, TextsKeepTheirBlanksAndLineBreaks)
{
    StandardContent content;
    content.english = LanguageFile(StringXml("1", " two\r\nlines "), "");
    content.WriteTo(m_folder);
    ASSERT_EQ(Load(u"en", 480, 640), LoadResult::Loaded);
    EXPECT_EQ(m_resources.GetText(1), u" two\r\nlines ");
}

// An item's text attribute is a caption id of the loaded language. Id 7 is "Start" in the standard
// English file. Id 8 has no caption, so it yields an empty string.
TEST_F(ResourceTablesTest, ItemTextsAreCaptionsOfTheLanguage)
{
    StandardContent content;
    content.description = Description(SetXml(480, 640, ItemXml(1, 0, 0, 1, 1, "7") + ItemXml(2, 0, 0, 1, 1, "8")),
                                      LanguageEntry("en", "english.xml"));
    content.WriteTo(m_folder);
    ASSERT_EQ(Load(u"en", 480, 640), LoadResult::Loaded);
    EXPECT_EQ(m_resources.GetItemText(1, 1), u"Start");
    EXPECT_EQ(m_resources.GetItemText(1, 2), u"");
}

TEST_F(ResourceTablesTest, MissingItemsThrowTheirExactText)
{
    StandardContent content;
    content.WriteTo(m_folder);
    ASSERT_EQ(Load(u"en", 480, 640), LoadResult::Loaded);
    // Covers an unknown group, a negative group and an unknown index in a known group. The message
    // has a space after "(" and none before ")", for example "( 3,9)".
    for (auto [group, index] : {std::pair{3, 9}, std::pair{-1, 1}, std::pair{1, 3}}) {
        try {
            m_resources.GetItemText(group, index);
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "ResourceManager::GetItemConfig no such ItemConfig ( " +
                                                 std::to_string(group) + "," + std::to_string(index) + ")");
        }
    }
}

// Looking up an unknown id inserts an empty entry, so the table afterwards holds id 404.
TEST_F(ResourceTablesTest, AMissingTextGetsAnEmptyEntry)
{
    StandardContent content;
    content.WriteTo(m_folder);
    ASSERT_EQ(Load(u"en", 480, 640), LoadResult::Loaded);
    EXPECT_EQ(m_resources.GetText(404), u"");
    EXPECT_EQ(m_resources.Texts().count(404), 1u);
}

// At 480x640 the language file's set replaces item 2's x1 with 8, and its item 9 is not added. At
// 240x320 no set matches exactly, so the description's own scaled value is used.
TEST_F(ResourceTablesTest, TheLanguageFileSetsOverrideItemsOnlyAtExactlyTheScreensSize)
{
    StandardContent content;
    content.english = LanguageFile(StringXml("5", "Five"), StringXml("7", "Start"),
                                   "<Forms>" + SetXml(480, 640, ItemXml(2, 4, 4, 8, 8) + ItemXml(9, 0, 0, 1, 1)) +
                                       "</Forms>");
    content.WriteTo(m_folder);
    ASSERT_EQ(Load(u"en", 480, 640), LoadResult::Loaded);
    EXPECT_EQ(m_resources.GetItemConfig(1, 2).x1, 8);
    EXPECT_THROW(m_resources.GetItemConfig(1, 9), std::invalid_argument); // overrides add nothing
    ASSERT_EQ(Load(u"en", 240, 320), LoadResult::Loaded);
    EXPECT_EQ(m_resources.GetItemConfig(1, 2).x1, 239);
}

// A failed load reports itself and leaves the tables of the last good load whole.
struct FailedLoadCase {
    const char* name;
    const char* file;
    // With no bytes the case deletes the file instead of rewriting it.
    const char* bytes; // null: the file is deleted
    LoadResult result;
};

void PrintTo(const FailedLoadCase& c, std::ostream* out) { *out << c.name; }

class FailedLoad : public ResourceTablesTest, public testing::WithParamInterface<FailedLoadCase> {};

// Loads German, snapshots the tables, then damages or removes german.xml and loads again. The
// German text and item text, the layout size and the fonts must all be those of the first load.
TEST_P(FailedLoad, KeepsThePreviousTables)
{
    StandardContent content;
    content.WriteTo(m_folder);
    ASSERT_EQ(Load(u"de", 480, 640), LoadResult::Loaded);
    // The fourth member is left empty; only layout, texts and fonts are compared.
    const ResourceTables before{m_resources.Layout(), m_resources.Texts(), m_resources.FontFiles(), {}};

    const FailedLoadCase& c = GetParam();
    if (c.bytes) {
        m_folder.WriteResource(c.file, c.bytes);
    } else {
        std::filesystem::remove(m_folder.Resources() / c.file);
    }
    EXPECT_EQ(Load(u"de", 480, 640), c.result);
    EXPECT_EQ(m_resources.GetText(5), u"F\u00fcnf");
    EXPECT_EQ(m_resources.GetItemText(1, 1), u"Los");
    EXPECT_EQ(m_resources.Layout().size(), before.layout.size());
    EXPECT_EQ(m_resources.FontFiles(), before.fonts);
}

// Only the deleted file reports its own result; every damaged or incomplete file reports Failed.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedLoad,
    testing::Values(FailedLoadCase{"MissingLanguageFile", "german.xml", nullptr, LoadResult::MissingLanguageFile},
                    FailedLoadCase{"DamagedLanguageFile", "german.xml", "<language><Strings>", LoadResult::Failed},
                    FailedLoadCase{"NoCaptions", "german.xml", "<l><Strings/></l>", LoadResult::Failed},
                    FailedLoadCase{"FontWithoutId", "german.xml",
                                   "<l><Fonts><f file_name=\"x\"/></Fonts><Strings/><widget_strings/></l>",
                                   LoadResult::Failed},
                    FailedLoadCase{"EmptyRoot", "german.xml", "<l/>", LoadResult::Failed}),
    [](const testing::TestParamInfo<FailedLoadCase>& info) { return info.param.name; });

TEST_F(ResourceTablesTest, AMissingDescriptionThrowsTheMissingResourceText)
{
    // Nothing was written to the folder, so loading finds no description. The check looks for a
    // substring, so text around the message is allowed.
    try {
        (void)Load(u"en", 480, 640);
        ADD_FAILURE() << "no exception";
    } catch (const std::ios_base::failure& e) {
        EXPECT_NE(std::string(e.what()).find("Missing resourrce!"), std::string::npos);
    }
}

// Read once: from the copy, or from "resources.dat" while there is none (a folder that takes no file
// never gets one).
TEST_F(ResourceTablesTest, TheLanguageListComesOnceFromTheCopyOrWithoutOneFromTheDescription)
{
    StandardContent content;
    content.WriteTo(m_folder);
    const std::vector<std::u16string> shipped{u"en", u"de"};
    // The list must be created before ListLanguages and freed after. ListLanguages replaces the
    // vector's contents, so "stale" disappears.
    CreateLanguageList();
    std::vector<std::u16string> languages{u"stale"};
    ResourceManager::ListLanguages(languages);
    EXPECT_EQ(languages, shipped) << "no copy yet";
    FreeLanguageList();

    CreateLanguageList();
    // Written after the list was created but before the first read, so this read takes the copy
    // over the description.
    m_folder.WriteSetting("cached_resources.dat", Description("", LanguageEntry("xx", "x.xml")));
    ResourceManager::ListLanguages(languages);
    EXPECT_EQ(languages, std::vector<std::u16string>{u"xx"}) << "the copy first";

    // Once the list has been read, a load does not change it.
    ASSERT_EQ(Load(u"de", 480, 640), LoadResult::Loaded);
    ResourceManager::ListLanguages(languages);
    EXPECT_EQ(languages, std::vector<std::u16string>{u"xx"}) << "read once";
    FreeLanguageList();
}

// An entry whose code does not convert to wide text (a character reference such as "&#xD800;" passes the
// UTF-8 check) is not offered, whether the list comes from the description or from the copy; the others
// are, each named in its own words.
TEST_F(ResourceTablesTest, ALanguageWhoseCodeDoesNotConvertIsLeftOutAndTheOthersStayOffered)
{
    StandardContent content;
    content.german = LanguageFile(StringXml("2000", "Deutsch"), StringXml("7", "Los"));
    const std::string languages =
        LanguageEntry("en", "english.xml") + LanguageEntry("&#xD800;", "german.xml") + LanguageEntry("de", "german.xml");
    content.description = Description(SetXml(480, 640, ItemXml(1, 100, 200, 300, 400, "7")), languages);
    content.WriteTo(m_folder);
    // Runs twice: first with the description as the only source, then with the same entries
    // written as the copy. The list is created and freed each time so that it is read again.
    for (const bool fromCopy : {false, true}) {
        SCOPED_TRACE(fromCopy ? "from the copy" : "from the description");
        if (fromCopy) m_folder.WriteSetting("cached_resources.dat", Description("", languages));
        CreateLanguageList();
        std::vector<std::u16string> offered;
        EXPECT_NO_THROW(ResourceManager::ListLanguages(offered));
        EXPECT_EQ(offered, (std::vector<std::u16string>{u"en", u"de"}));
        EXPECT_EQ(ResourceManager::LanguageName(u"de"), u"Deutsch");
        FreeLanguageList();
    }
}

// The list names a language by its own name, text 2000 of its file, and by its code when that cannot be
// read, never failing.
TEST_F(ResourceTablesTest, LanguagesAreNamedInTheirOwnWordsOrByTheirCode)
{
    StandardContent content;
    content.english = LanguageFile(StringXml("2000", "English"), StringXml("7", "Start"));
    content.german = LanguageFile(StringXml("2000", "Deutsch"), StringXml("7", "Los"));
    content.WriteTo(m_folder);
    // Before any load, the name is read through the description's entry for "de".
    EXPECT_EQ(ResourceManager::LanguageName(u"de"), u"Deutsch") << "no copy yet";
    ASSERT_EQ(Load(u"en", 480, 640), LoadResult::Loaded);
    EXPECT_EQ(ResourceManager::LanguageName(u"en"), u"English");
    EXPECT_EQ(ResourceManager::LanguageName(u"de"), u"Deutsch") << "the copy keeps the other entries' file names";
    // An unknown code is named by the code itself.
    EXPECT_EQ(ResourceManager::LanguageName(u"fr"), u"fr");

    struct Case {
        const char* name;
        std::string file; // german.xml's bytes
    };
    // Each case rewrites german.xml with a different defect. Every one of them, and finally a
    // missing file, falls back to the code "de" instead of failing.
    for (const Case& c : {Case{"empty name", LanguageFile(StringXml("2000", ""), "")},
                          Case{"no name", LanguageFile(StringXml("5", "F\xc3\xbcnf"), "")},
                          Case{"damaged file", "<language><Strings>"},
                          Case{"not UTF-8", LanguageFile(StringXml("2000", "Deutsch\xff"), "")},
                          Case{"a name that does not convert", LanguageFile(StringXml("2000", "&#xD800;"), "")},
                          Case{"a text that does not convert",
                               LanguageFile(StringXml("2000", "Deutsch") + StringXml("5", "&#xDFFF;"), "")}}) {
        m_folder.WriteResource("german.xml", c.file);
        EXPECT_EQ(ResourceManager::LanguageName(u"de"), u"de") << c.name;
    }
    std::filesystem::remove(m_folder.Resources() / "german.xml");
    EXPECT_EQ(ResourceManager::LanguageName(u"de"), u"de") << "missing file";
}

TEST(ResourceManagerInstance, CreateInstallsTheTablesAsTheLayoutItemSource)
{
    test_support::TempFolder folder;
    StandardContent content;
    content.WriteTo(folder);
    // Create installs the instance as the source behind LookupItemConfig. After Destroy, both that
    // lookup and Instance throw logic_error.
    ResourceManager::Create();
    ASSERT_EQ(ResourceManager::Instance().Load(u"en", 480, 640), LoadResult::Loaded);
    EXPECT_EQ(LookupItemConfig(1, 1).text, u"Start");
    ResourceManager::Destroy();
    EXPECT_THROW(LookupItemConfig(1, 1), std::logic_error);
    EXPECT_THROW(ResourceManager::Instance(), std::logic_error);
}

} // namespace
