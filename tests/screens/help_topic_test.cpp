// The help topic on the shipped UI description, help documents and pictures: every topic in both
// languages at every size set, the keys and the way back, and documents that cannot be shown.
#include "app/core/scene_change.h"
#include "app/core/start_up_state.h"
#include "base/utf.h"
#include "dialogs/dialog_fixture.h"
#include "gui/scene/scene_commands.h"
#include "gui/text/text_box.h"
#include "screens/bound_screens_fixture.h"
#include "screens/help/help_topic_screen.h"
#include "screens/screens.h"
#include "support/frame_opening.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

using dialog_test::kRuntime;

template <int Width, int Height>
class HelpTopicTestAt : public screens_test::BoundScreensTestAt<Width, Height> {
protected:
    using Base = screens_test::BoundScreensTestAt<Width, Height>;

    void SetUp() override
    {
        Base::SetUp();
        for (const auto& entry : std::filesystem::directory_iterator(kRuntime)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("help_", 0) == 0) this->m_folder.CopyResource(entry.path(), name);
        }
    }

    // As the help menu opens a topic: posted, then run at the wake-up.
    static void Open(int textId)
    {
        PostShowHelpTopic(ShowHelpTopicCommand(textId));
        plexa::step();
    }
    // The current screen, which the tests know to be a help topic.
    static HelpTopicScreen* Current()
    {
        return static_cast<HelpTopicScreen*>(Application::Instance()->m_currentScreen.get());
    }
    void Frame()
    {
        this->m_host.Time().Advance(plexa::frame_period() + 1);
        plexa::step();
    }
    void Press(unsigned virtualKey)
    {
        this->m_host.KeyDown(virtualKey);
        plexa::step();
        this->m_host.KeyUp(virtualKey);
        plexa::step();
    }
    static plexa::rect RectOf(const WidgetBase& widget) { return plexa::window::rect(widget.Handle()); }
};

using HelpTopicTest = HelpTopicTestAt<240, 320>;

TEST_F(HelpTopicTest, TheBackButtonHasTheFocusAndGoesBackToTheHelpMenu)
{
    Open(help_topic_item::kFirstTopicTextId);
    HelpTopicScreen* screen = Current();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->textId, help_topic_item::kFirstTopicTextId);
    EXPECT_TRUE(plexa::window::has_focus(screen->back->Handle()));

    // Left takes the keys to the document, whose Down scrolls it; Right goes back to the button.
    Press(host::VK_LEFT);
    EXPECT_TRUE(plexa::window::has_focus(screen->document->GetBox()->Handle()));
    Press(host::VK_DOWN);
    EXPECT_EQ(screen->document->Document().FirstLine(), 1u);
    Press(host::VK_RIGHT);
    ASSERT_TRUE(plexa::window::has_focus(screen->back->Handle()));

    // Taken out of the pending slot before the wake-up runs it.
    m_host.KeyDown(host::VK_RETURN);
    plexa::step();
    m_host.KeyUp(host::VK_RETURN);
    plexa::step();
    const std::unique_ptr<SceneCommand> command = std::move(PendingSceneCommand());
    EXPECT_NE(dynamic_cast<ShowHelpMenuCommand*>(command.get()), nullptr) << "back posts the help menu";
    EXPECT_EQ(Current(), screen) << "the screen changes only when the command runs";
}

// Before the mend each of these ended the program with the exception's message box; now a notice
// says the page cannot be shown and the screen the topic was opened from stays.
TEST_F(HelpTopicTest, ADocumentThatCannotBeShownLeavesANoticeAndTheCurrentScreen)
{
    const std::string file = wide_to_utf8(ResourceManager::Instance().GetText(help_topic_item::kFirstTopicTextId));
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"missing", std::nullopt},
        {"malformed", "<help><p>unclosed</help>"},
        {"empty", ""},
        {"unknown element", "<help><p>text</p><IMG src=\"help_sniper.bmp\"/></help>"},
        {"missing picture", "<help><img src=\"no_such_picture.bmp\"/></help>"},
        {"picture outside the resources", "<help><img src=\"../settings/picture.bmp\"/></help>"},
        {"absolute picture", "<help><img src=\"/etc/picture.bmp\"/></help>"},
        {"not UTF-8", "<help><p>\xC3\x28</p></help>"},
    };
    Open(help_topic_item::kFirstTopicTextId + 1);
    const HelpTopicScreen* before = Current();
    ASSERT_NE(before, nullptr);
    // Opens the topic, dismissing the notice that should come up.
    const auto openForNotice = [this, before](int textId) {
        bool shown = false;
        dialog_test::Script().push_back(WhenShown(kNoticeOkItem, std::make_shared<int>(0), [this, &shown] {
            shown = true;
            Tap(kNoticeOkItem);
        }));
        Open(textId);
        EXPECT_TRUE(shown);
        EXPECT_EQ(Current(), before);
        EXPECT_FALSE(PendingSceneCommand());
        dialog_test::Script().clear();
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        if (content) {
            m_folder.WriteResource(file, *content);
        } else {
            std::filesystem::remove(m_folder.Resources() / file);
        }
        openForNotice(help_topic_item::kFirstTopicTextId);
    }
    {
        SCOPED_TRACE("a text id that names no file");
        constexpr int kTextIdWithoutText = 3999;
        ASSERT_TRUE(ResourceManager::Instance().GetText(kTextIdWithoutText).empty());
        openForNotice(kTextIdWithoutText);
    }
    {
        SCOPED_TRACE("a document name that climbs out of the resources folder");
        m_folder.WriteResource(file, "<help><p>text</p></help>");
        m_folder.WriteSetting("x.xml", "<help><p>text</p></help>");
        std::string english = test_support::TempFolder::ReadFile(m_folder.Resources() / "english.xml");
        Replace(english, ">" + file + "<", ">../settings/x.xml<");
        m_folder.WriteResource("english.xml", english);
        LoadLanguage("en");
        ASSERT_EQ(ResourceManager::Instance().GetText(help_topic_item::kFirstTopicTextId), u"../settings/x.xml");
        openForNotice(help_topic_item::kFirstTopicTextId);
    }
}

template <class Size>
class HelpTopicLayoutTest : public HelpTopicTestAt<Size::kWidth, Size::kHeight> {};

TYPED_TEST_SUITE(HelpTopicLayoutTest, test_support::TypedSizeSets);

// Every topic of both languages opens with the title, the document and the back button inside the
// frame and apart, the title and the button's caption fitting, and every line of the document inside
// its box. KORVANE_SHOTS names a folder to write each topic to, at its top and scrolled to its end.
TYPED_TEST(HelpTopicLayoutTest, EveryTopicOfBothLanguagesLaysOutInsideTheFrame)
{
    this->ForEveryLanguage([this](const std::string& language) {
        for (int topic = 0; topic < help_topic_item::kTopicCount; ++topic) {
            const int textId = help_topic_item::kFirstTopicTextId + topic;
            SCOPED_TRACE(std::to_string(textId));
            this->Open(textId);
            HelpTopicScreen* screen = this->Current();
            ASSERT_NE(screen, nullptr);
            ASSERT_EQ(screen->textId, textId);
            const RichTextDocument& document = screen->document->Document();
            EXPECT_FALSE(document.Items().empty());

            const plexa::rect frame = this->RectOf(screen->frame);
            const plexa::rect box = this->RectOf(*screen->document->GetBox());
            const plexa::rect bar = this->RectOf(*screen->document->GetScrollBar());
            const plexa::rect parts[] = {this->RectOf(*screen->title), {box.x0, box.y0, bar.x1, box.y1},
                                         this->RectOf(*screen->back)};
            for (std::size_t i = 0; i < std::size(parts); ++i) {
                const plexa::rect& r = parts[i];
                EXPECT_TRUE(frame.x0 < r.x0 && r.x1 < frame.x1 && frame.y0 < r.y0 && r.y1 < frame.y1) << "part " << i;
                for (std::size_t j = 0; j < i; ++j) {
                    const plexa::rect& o = parts[j];
                    EXPECT_TRUE(r.x1 <= o.x0 || o.x1 <= r.x0 || r.y1 <= o.y0 || o.y1 <= r.y0) << i << " overlaps " << j;
                }
            }
            Font* font = FontSet::Instance().UiFont();
            ASSERT_NE(font, nullptr);
            for (const auto& [widget, text] :
                 {std::pair{this->RectOf(*screen->title), screen->title->ModelAs<LabelModel>().Text()},
                  std::pair{this->RectOf(*screen->back), screen->back->ModelAs<ButtonModel>().Text()}}) {
                EXPECT_FALSE(text.empty());
                EXPECT_LT(font->TextWidth(text), widget.x1 - widget.x0) << "caption fits";
            }
            Canvas screenDevice;
            for (const RichTextItem& line : document.Items()) {
                const int width = line.kind == RichTextItemKind::Picture
                                      ? line.picture->Width()
                                      : plexa::measure_text(screenDevice.Device(), line.text).width;
                EXPECT_LE(kTextInset + width, box.x1 - box.x0) << "a line or picture wider than the box";
            }

            for (int i = 0; i < test_support::kFramesToOpen; ++i) this->Frame();
            const std::string shot = "help_" + language + "_" + std::to_string(textId);
            test_support::WriteScreenShot(shot);
            plexa::window::set_focus(screen->document->GetBox()->Handle());
            for (int line = document.LineCount(); line > 0; --line) this->Press(host::VK_DOWN);
            this->Frame();
            test_support::WriteScreenShot(shot + "_end");
        }
    });
}

} // namespace
