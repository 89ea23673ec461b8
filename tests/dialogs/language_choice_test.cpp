// The language task: the language in use reloads nothing, another one reloads the texts and fonts that
// screens built afterwards show, and one that cannot be loaded changes nothing and says so.
#include "dialog_fixture.h"

#include "app/dialogs/language_choice.h"
#include "app/dialogs/text_input.h"
#include "app/resources/required_content.h"

namespace dialog_test {
namespace {

// At 480 x 640 the open list shows both languages.
class LanguageChoiceTest : public DialogTestAt<480, 640> {
protected:
    void SetUp() override
    {
        DialogTestAt::SetUp();
        // Every test here starts with the test language "xx" available beside English.
        AddTestLanguage();
    }

    // This reads the new-player prompt from the loaded tables, so its wording shows which language
    // is loaded.
    static std::u16string Prompt() { return ResourceManager::Instance().GetText(kNewPlayerPromptText); }
    // These are the application's live options, whose language setting the task reads and writes.
    static Options& Live() { return Application::Instance()->m_options; }
};

TEST_F(LanguageChoiceTest, TheLanguageInUseReloadsNothing)
{
    // Any reload would fail without the English file.
    std::filesystem::remove(m_folder.Resources() / "english.xml");
    // The option names "xx" but English is loaded, so the list preselects English and OK picks the
    // language in use. Nothing reloads, and the option is set back to "en".
    Live().SetLanguage(u"xx");
    LanguageChoiceTask task(1);
    ThenTap(kLanguageOkItem);
    EXPECT_TRUE(task.Run());
    EXPECT_FALSE(task.Changed());
    EXPECT_EQ(ResourceManager::Instance().LoadedLanguage(), u"en");
    EXPECT_EQ(Prompt(), u"Name of the new player:");
    EXPECT_EQ(Live().GetLanguage(), u"en") << "the option follows what the player sees";
}

TEST_F(LanguageChoiceTest, AnotherLanguageReloadsTextsAndFontsForScreensBuiltAfterwards)
{
    LanguageChoiceTask task(1);
    // This scripts choosing the list's second entry, the test language, and confirming it.
    ChooseSecondLanguage();
    EXPECT_TRUE(task.Run());
    EXPECT_TRUE(Script().empty());
    EXPECT_TRUE(task.Changed());
    EXPECT_EQ(ResourceManager::Instance().LoadedLanguage(), u"xx");
    EXPECT_EQ(Live().GetLanguage(), u"xx");
    EXPECT_EQ(Prompt(), u"Wie heisst der neue Spieler?");
    ASSERT_NE(FontSet::Instance().UiFont(), nullptr);
    TextInputForm form;
    // A form built after the change takes its button text from the newly loaded tables.
    EXPECT_EQ(form.ok->ModelAs<ButtonModel>().Text(), u"Gut");
}

TEST_F(LanguageChoiceTest, ALanguageThatCannotBeLoadedKeepsEverythingAndSaysSo)
{
    std::vector<BrokenLanguageFile> cases = BrokenLanguageFiles();
    // Besides the shared broken files, this adds a file whose only font names a file that is not
    // there.
    cases.push_back({"a missing font", "test.xml",
                     "<language><Fonts><f id=\"base\" file_name=\"absent.ttf\"/></Fonts><Strings/><widget_strings/></language>"});
    for (const BrokenLanguageFile& c : cases) {
        SCOPED_TRACE(c.name);
        AddTestLanguage(c.fileName);
        // Cases with empty content write nothing here.
        if (!c.content.empty()) m_folder.WriteResource(c.fileName, c.content);
        Live().SetLanguage(u"en");
        EXPECT_EQ(ResourceManager::LanguageName(u"xx"), u"xx") << "the list shows it by its code";
        LanguageChoiceTask task(1);
        ChooseSecondLanguage();
        bool noticed = false;
        // The notice reporting the failed load is tapped away when it shows, and noticed records
        // that it appeared.
        Script().push_back(WhenShown(kNoticeOkItem, std::make_shared<int>(0), [&] {
            noticed = true;
            Tap(kNoticeOkItem);
        }));
        // Run still reports a confirmed dialog, but Changed stays false and the language, option,
        // texts and font are all unchanged.
        EXPECT_TRUE(task.Run());
        EXPECT_TRUE(noticed);
        EXPECT_FALSE(task.Changed());
        EXPECT_EQ(ResourceManager::Instance().LoadedLanguage(), u"en");
        EXPECT_EQ(Live().GetLanguage(), u"en");
        EXPECT_EQ(Prompt(), u"Name of the new player:");
        EXPECT_NE(FontSet::Instance().UiFont(), nullptr);
        // Leftover scripted steps are cleared so they cannot act in the next case.
        Script().clear();
    }
}

TEST_F(LanguageChoiceTest, AConfirmedDialogWithoutLanguagesChangesNothing)
{
    FreeLanguageList();
    // With the language list freed and a cached copy that lists none, the dialog has nothing to
    // choose, and even a confirmed dialog makes Run return false.
    m_folder.WriteSetting("cached_resources.dat", "<ui/>"); // a copy that lists none
    LanguageChoiceTask task(1);
    ThenTap(kLanguageOkItem);
    EXPECT_FALSE(task.Run());
    EXPECT_FALSE(task.Changed());
    EXPECT_EQ(ResourceManager::Instance().LoadedLanguage(), u"en");
}

TEST_F(LanguageChoiceTest, ClosingTheWindowInsideTheDialogEndsItUnconfirmed)
{
    LanguageChoiceTask task(1);
    // The host closes its window while the dialog is up.
    Then([this] { m_host.Close(); });
    EXPECT_FALSE(task.Run());
    EXPECT_TRUE(plexa::is_close_requested());
    EXPECT_EQ(ResourceManager::Instance().LoadedLanguage(), u"en");
    // The close request is reset so that it does not end the loops of later tests.
    plexa::get_runtime().close_requested = false;
}

} // namespace
} // namespace dialog_test
