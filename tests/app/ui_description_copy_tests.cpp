// The per-language, per-size copy of the UI description in the settings folder: when it is reused byte for
// byte and when it is rebuilt from "resources.dat".
#include "app/resources/resource_manager.h"
#include "ui_content.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ui_test;

namespace {

// The copy is read and written through ReadSetting and WriteSetting, while "resources.dat" goes
// through the resources folder.
constexpr const char* kCopy = "cached_resources.dat";

// Each test gets a new TempFolder holding StandardContent, and one ResourceManager that all of its
// loads reuse, so each load sees whatever copy the loads before it left.
class UiDescriptionCopy : public testing::Test {
protected:
    void SetUp() override { m_content.WriteTo(m_folder); }

    // Each call builds new UiDescriptionFiles with only the version set; the rebuild and failure
    // cases pass u"17" so that it differs from the u"16" the first load stored.
    LoadResult Load(std::u16string_view code, int w, int h, std::u16string_view version = u"16")
    {
        UiDescriptionFiles files;
        files.version = version;
        return m_resources.Load(code, w, h, files);
    }

    std::string Copy() const { return m_folder.ReadSetting(kCopy); }

    // A copy made afresh from the sound content, then "resources.dat" replaced; the copy's bytes.
    std::string CopyBeforeDamage(const std::string& damaged)
    {
        // Rewriting all three files and removing the copy lets each pass of a loop build its copy
        // from sound content, whatever the pass before it damaged.
        m_content.WriteTo(m_folder);
        std::filesystem::remove(m_folder.Settings() / kCopy);
        EXPECT_EQ(Load(u"en", 480, 640), LoadResult::Loaded);
        const std::string copy = Copy();
        // The description is damaged only after the copy's bytes are taken, so the returned bytes
        // belong to a copy made from sound content.
        m_folder.WriteResource("resources.dat", damaged);
        return copy;
    }

    // The copy's root attributes and the sets that still hold forms.
    struct CopyFacts {
        std::string version;
        std::string digest;
        std::vector<std::string> filledSets;
    };
    CopyFacts Facts() const
    {
        TiXmlDocument document;
        document.Parse(Copy().c_str());
        CopyFacts facts;
        const TiXmlElement* root = document.RootElement();
        // A copy that does not parse gives empty facts instead of failing here.
        if (!root) return facts;
        facts.version = root->Attribute("version") ? root->Attribute("version") : "";
        facts.digest = root->Attribute(kSourceDigestAttribute) ? root->Attribute(kSourceDigestAttribute) : "";
        const TiXmlElement* forms = root->FirstChildElement("Forms");
        for (const TiXmlElement* set = forms->FirstChildElement(); set; set = set->NextSiblingElement()) {
            // Sets without children are listed as absent; filled ones are named width "x" height,
            // e.g. "480x640".
            if (!set->NoChildren()) {
                facts.filledSets.push_back(std::string(set->Attribute("width")) + "x" + set->Attribute("height"));
            }
        }
        return facts;
    }

    test_support::TempFolder m_folder;
    StandardContent m_content;
    ResourceManager m_resources;
};

TEST_F(UiDescriptionCopy, TheFirstLoadWritesACopyOfOneSetWithVersionAndDigest)
{
    // Of StandardContent's two sets only 480 x 640 is filled, and the digest must equal DigestText
    // over the description's bytes as written.
    ASSERT_EQ(Load(u"en", 480, 640), LoadResult::Loaded);
    const CopyFacts facts = Facts();
    EXPECT_EQ(facts.version, "16");
    EXPECT_EQ(facts.digest, DigestText(m_content.description));
    EXPECT_EQ(facts.filledSets, std::vector<std::string>{"480x640"});
    EXPECT_EQ(Copy().find('\n'), std::string::npos); // printed without line breaks
}

TEST_F(UiDescriptionCopy, ANormalLoadLeavesTheCopyByteIdentical)
{
    ASSERT_EQ(Load(u"en", 480, 640), LoadResult::Loaded);
    const std::string first = Copy();
    // Two more loads with nothing changed: a byte compare after each shows that neither of them
    // rewrote the copy.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(Load(u"en", 480, 640), LoadResult::Loaded);
        EXPECT_EQ(Copy(), first);
    }
}

TEST_F(UiDescriptionCopy, TheCopyIsReadInsteadOfTheDescription)
{
    ASSERT_EQ(Load(u"en", 480, 640), LoadResult::Loaded);
    // An edit that only the copy carries shows that the copy, not "resources.dat", was parsed.
    std::string copy = Copy();
    const std::size_t at = copy.find("x2=\"479\"");
    ASSERT_NE(at, std::string::npos);
    // 8 is the length of x2="479"; the copy now holds 477, which the untouched description does
    // not.
    copy.replace(at, 8, "x2=\"477\"");
    m_folder.WriteSetting(kCopy, copy);
    ASSERT_EQ(Load(u"en", 480, 640), LoadResult::Loaded);
    EXPECT_EQ(m_resources.GetItemConfig(1, 2).x1, 477);
    // The edited copy is expected to survive this load unchanged as well.
    EXPECT_EQ(Copy(), copy);
}

TEST_F(UiDescriptionCopy, ALanguageChangeReusesTheCopy)
{
    // Entries with content of their own, so a copy rebuilt for "de" would differ from the one made for "en".
    m_content.description = Description(SetXml(480, 640, ItemXml(1, 100, 200, 300, 400, "7")),
                                        "<language value=\"en\" file_name=\"english.xml\"><note>e</note></language>"
                                        "<language value=\"de\" file_name=\"german.xml\"><note>d</note></language>");
    m_content.WriteTo(m_folder);
    ASSERT_EQ(Load(u"en", 480, 640), LoadResult::Loaded);
    const std::string first = Copy();

    // The copy holds the chosen entry's content; every entry keeps its attributes.
    TiXmlDocument copy;
    copy.Parse(first.c_str());
    // Entries are checked in order: "en" first, then "de".
    const TiXmlElement* entry = copy.RootElement()->FirstChildElement("Languages")->FirstChildElement();
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->Attribute("value"), "en");
    EXPECT_STREQ(entry->Attribute("file_name"), "english.xml");
    EXPECT_FALSE(entry->NoChildren());
    entry = entry->NextSiblingElement();
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->Attribute("value"), "de");
    EXPECT_STREQ(entry->Attribute("file_name"), "german.xml");
    EXPECT_TRUE(entry->NoChildren());

    // The switch to "de" reads german.xml through the copy's entry; although the copy lacks the
    // "de" entry's note, the copy must stay byte for byte the one made for "en".
    ASSERT_EQ(Load(u"de", 480, 640), LoadResult::Loaded);
    EXPECT_EQ(m_resources.GetItemText(1, 1), u"Los");
    EXPECT_EQ(m_resources.GetText(5), u"F\u00fcnf");
    EXPECT_EQ(Copy(), first);
    ASSERT_EQ(Load(u"en", 480, 640), LoadResult::Loaded);
    EXPECT_EQ(m_resources.GetItemText(1, 1), u"Start");
    EXPECT_EQ(Copy(), first);
}

// change runs after a first "en" 480 x 640 load; the load that follows uses version, width and
// height, and filledSets is the set the rebuilt copy must hold.
struct RebuildCase {
    const char* name;
    std::function<void(const test_support::TempFolder&)> change;
    std::u16string version;
    int width;
    int height;
    std::vector<std::string> filledSets;
};

// Printing only the name keeps gtest from trying to print the std::function member.
void PrintTo(const RebuildCase& c, std::ostream* out) { *out << c.name; }

// Deriving from the fixture gives each case a fresh folder, content and manager.
class CopyRebuild : public UiDescriptionCopy, public testing::WithParamInterface<RebuildCase> {};

TEST_P(CopyRebuild, MakesTheCopyAgainFromTheDescription)
{
    ASSERT_EQ(Load(u"en", 480, 640), LoadResult::Loaded);
    const RebuildCase& c = GetParam();
    c.change(m_folder);
    // Comparing against the copy as the change left it shows that the load wrote a new one.
    const std::string changed = Copy();
    ASSERT_EQ(Load(u"en", c.width, c.height, c.version), LoadResult::Loaded);
    EXPECT_NE(Copy(), changed);
    // The version holds only ASCII digits, so narrowing it char by char suffices, e.g. u"17" to
    // "17".
    EXPECT_EQ(Facts().version, std::string(c.version.begin(), c.version.end()));
    // The digest must match the description now on disk, which for EditedDescription is the edited
    // text.
    EXPECT_EQ(Facts().digest, DigestText(m_folder.ReadFile(m_folder.Resources() / "resources.dat")));
    EXPECT_EQ(Facts().filledSets, c.filledSets);
    EXPECT_EQ(m_resources.GetItemText(1, 1), u"Start");

    // Rebuilt once: the next load keeps it.
    const std::string rebuilt = Copy();
    ASSERT_EQ(Load(u"en", c.width, c.height, c.version), LoadResult::Loaded);
    EXPECT_EQ(Copy(), rebuilt);
}

// For cases where only the load's arguments differ from the first load.
void Nothing(const test_support::TempFolder&) {}

// Only the first match is replaced. An ASSERT here returns from this helper alone, so a missing
// text is reported but the test goes on.
void ReplaceInCopy(const test_support::TempFolder& folder, const std::string& from, const std::string& to)
{
    std::string copy = folder.ReadSetting(kCopy);
    const std::size_t at = copy.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    copy.replace(at, from.size(), to);
    folder.WriteSetting(kCopy, copy);
}

// Cases differ either by the load's arguments (a new version; a 320 x 240 screen, for which the
// 640 x 480 set is expected) or by a change to the copy or the description.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyRebuild,
    testing::Values(
        RebuildCase{"NewVersion", Nothing, u"17", 480, 640, {"480x640"}},
        RebuildCase{"ScreenChoosingAnotherSet", Nothing, u"16", 320, 240, {"640x480"}},
        RebuildCase{"DeletedCopy",
                    [](const test_support::TempFolder& f) { std::filesystem::remove(f.Settings() / kCopy); }, u"16",
                    480, 640, {"480x640"}},
        RebuildCase{"DamagedCopy", [](const test_support::TempFolder& f) { f.WriteSetting(kCopy, "<ui><Forms>"); },
                    u"16", 480, 640, {"480x640"}},
        RebuildCase{"EditedDescription",
                    [](const test_support::TempFolder& f) {
                        StandardContent edited;
                        // An element added before "</ui>" changes the description's bytes, and so
                        // its digest, while leaving its sets as they were.
                        edited.description.insert(edited.description.find("</ui>"), "<Extra/>");
                        f.WriteResource("resources.dat", edited.description);
                    },
                    u"16", 480, 640, {"480x640"}},
        RebuildCase{"CopyWithoutDigest",
                    [](const test_support::TempFolder& f) {
                        std::string copy = f.ReadSetting(kCopy);
                        // Erases from the space before the attribute through its closing quote:
                        // the first quote after at opens the value and the next one closes it, so
                        // ' source_digest="abc"' goes as a whole.
                        const std::size_t at = copy.find(" source_digest=");
                        copy.erase(at, copy.find('"', copy.find('"', at) + 1) + 1 - at);
                        f.WriteSetting(kCopy, copy);
                    },
                    u"16", 480, 640, {"480x640"}},
        RebuildCase{"CopyWithANameThatDoesNotConvert",
                    [](const test_support::TempFolder& f) {
                        ReplaceInCopy(f, "file_name=\"english.xml\"", "file_name=\"&#xD800;.xml\"");
                    },
                    u"16", 480, 640, {"480x640"}},
        RebuildCase{"SetOfWidthZero", [](const test_support::TempFolder& f) { ReplaceInCopy(f, "width=\"480\"", "width=\"0\""); },
                    u"16", 480, 640, {"480x640"}},
        RebuildCase{"SetOfUnreadableHeight",
                    [](const test_support::TempFolder& f) { ReplaceInCopy(f, "height=\"640\"", "height=\"tall\""); },
                    u"16", 480, 640, {"480x640"}}),
    [](const testing::TestParamInfo<RebuildCase>& info) { return info.param.name; });

// With version u"17" the copy cannot serve, and the description does not parse, so the load fails;
// the copy made earlier must keep its bytes.
TEST_F(UiDescriptionCopy, AFailedRebuildLeavesTheCopyAlone)
{
    ASSERT_EQ(Load(u"en", 480, 640), LoadResult::Loaded);
    const std::string first = Copy();
    m_folder.WriteResource("resources.dat", "<ui><Forms>");
    EXPECT_EQ(Load(u"en", 480, 640, u"17"), LoadResult::Failed);
    EXPECT_EQ(Copy(), first);
}

// A damaged "resources.dat" beside the copy made from an earlier, sound one: the copy serves the screen and
// language it holds, and stays as it is; a copy that does not hold them cannot serve.
TEST_F(UiDescriptionCopy, ADamagedDescriptionIsServedByTheCopyOfTheSameSetAndVersion)
{
    struct Case {
        const char* name;
        std::string description;
    };
    // Each damage leaves no usable set for 480 x 640: text that does not parse, no text at all, no
    // Forms element, and a set element with no forms.
    const Case damaged[] = {
        {"not XML", "<ui><Forms>"},
        {"empty", ""},
        {"without forms", "<ui><Languages>" + LanguageEntry("en", "english.xml") + "</Languages></ui>"},
        {"a set without forms", Description("<set width=\"480\" height=\"640\"/>", LanguageEntry("en", "english.xml"))},
    };
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.name);
        const std::string copy = CopyBeforeDamage(c.description);

        // A manager with no state of its own loads "de" at the copy's size and version, and gets
        // the copy's values, such as item 2's x1 of 479.
        ResourceManager fresh;
        ASSERT_EQ(fresh.Load(u"de", 480, 640), LoadResult::Loaded);
        EXPECT_EQ(fresh.GetItemText(1, 1), u"Los");
        EXPECT_EQ(fresh.GetItemConfig(1, 2).x1, 479);
        EXPECT_EQ(Copy(), copy);

        // The copy holds only 480 x 640 and version "16", so these loads have nothing to fall back
        // on once the description is damaged.
        EXPECT_EQ(Load(u"en", 640, 480), LoadResult::Failed) << "the copy holds no other set";
        EXPECT_EQ(Load(u"en", 480, 640, u"17"), LoadResult::Failed) << "nor another version";
        EXPECT_EQ(Copy(), copy);
    }
}

// A character reference that does not convert throws while the chosen entry is read: the copy serves as
// for any other damage, and without one the load ends with that error.
TEST_F(UiDescriptionCopy, ADescriptionWithATextThatDoesNotConvertIsServedByTheCopy)
{
    struct Case {
        const char* name;
        std::string from;
        std::string to;
    };
    const Case damaged[] = {
        {"a file name", "file_name=\"english.xml\"", "file_name=\"english&#xD800;.xml\""},
        {"a language code", "value=\"en\"", "value=\"e&#xD800;\""},
    };
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.name);
        std::string description = m_content.description;
        // Only the first occurrence is replaced, and the one in the "en" language entry comes
        // first.
        description.replace(description.find(c.from), c.from.size(), c.to);
        const std::string copy = CopyBeforeDamage(description);

        ResourceManager fresh;
        LoadResult result = LoadResult::Failed;
        // Wrapped so that a throw fails this check without ending the test; result then stays
        // Failed, and the item check is skipped.
        EXPECT_NO_THROW(result = fresh.Load(u"en", 480, 640));
        EXPECT_EQ(result, LoadResult::Loaded);
        if (result == LoadResult::Loaded) {
            EXPECT_EQ(fresh.GetItemText(1, 1), u"Start");
        }
        EXPECT_EQ(Copy(), copy);

        // With the copy gone the damaged description is the only source, and its conversion error
        // is expected to leave Load as std::invalid_argument.
        std::filesystem::remove(m_folder.Settings() / kCopy);
        EXPECT_THROW(static_cast<void>(fresh.Load(u"en", 480, 640)), std::invalid_argument) << "no copy serves";
    }
}

} // namespace

namespace {

TEST_F(UiDescriptionCopy, ADeeplyNestedCopyIsRebuiltWithoutExhaustingTheStack)
{
    std::string nested;
    // 200000 opening tags and no closing ones, written as the copy.
    for (int i = 0; i < 200000; ++i) nested += "<a>";
    m_folder.WriteSetting(kCopy, nested);
    // The load must still succeed by rebuilding from "resources.dat", ending with only the 480 x
    // 640 set filled.
    ASSERT_EQ(Load(u"en", 480, 640), LoadResult::Loaded);
    EXPECT_EQ(Facts().filledSets, std::vector<std::string>{"480x640"});
}

} // namespace
