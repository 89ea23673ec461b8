// The submission form, and the upload: a replay file, a tower map and ten lines of game information.
#include "screens/results/score_submission.h"

#include "app/core/main_window.h"
#include "app/core/program_version.h"
#include "app/dialogs/dialog_form.h"
#include "app/dialogs/text_input.h"
#include "app/dialogs/wait_overlay.h"
#include "app/profile/high_score_table.h"
#include "app/profile/install_identifier.h"
#include "app/profile/stored_xml.h"
#include "app/profile/user_list.h"
#include "app/resources/required_content.h"
#include "base/files.h"
#include "base/platform.h"
#include "base/utf.h"
#include "game/world/game_world.h"
#include "graphics/font.h"
#include "gui/core/attach_widget.h"
#include "gui/layout/item_layout.h"
#include "gui/look/painters.h"
#include "plexa/runtime.h"
#include "screens/screen.h"

#include <sstream>
#include <type_traits>

namespace {


// Stands for an empty name or group in "game_info".
constexpr const char* kEmptyLine = "-";
// Line 7 when "remote.dat" holds no word.
constexpr const char* kNoInstallIdentifier = "00000";

// The text without control characters (CR and LF among them) and without the form boundary.
template <class Char>
std::basic_string<Char> OneLine(std::basic_string_view<Char> text)
{
    constexpr unsigned kFirstPrintable = 0x20;
    constexpr unsigned kDelete = 0x7F;
    std::basic_string<Char> line;
    for (Char c : text) {
        const auto code = static_cast<std::make_unsigned_t<Char>>(c);
        if (code >= kFirstPrintable && code != kDelete) line += c;
    }
    // Two hyphens and the boundary at the start of a line would end the part.
    const std::string_view narrowBoundary = kFormBoundary;
    const std::basic_string<Char> boundary(narrowBoundary.begin(), narrowBoundary.end());
    // Repeats, since a removal may join two halves into a new occurrence.
    for (auto at = line.find(boundary); at != line.npos; at = line.find(boundary)) line.erase(at, boundary.size());
    return line;
}

// The rectangle alone: no caption, no focus order.
void PlaceOnItem(const WidgetBase& widget, int index)
{
    PlaceWindow(widget.Handle(), LookupItemConfig(submit_form_item::kGroup, index));
}

std::string ReplayBytes(const GameResult& result)
{
    // Sent as stored: the bytes of the file, line ends and all.
    std::string bytes;
    ReadWholeFile(SettingsPath(ReplayFileName(result.fileIndex, result.mode)), bytes);
    return bytes;
}

std::string GameMapDocument(const std::vector<TowerRecord>& towers, int boardOffset)
{
    TiXmlDocument document;
    auto record = std::make_unique<TiXmlElement>("record");
    AppendTowerElements(towers, *record, boardOffset);
    document.LinkEndChild(record.release());
    TiXmlPrinter printer;
    // Lines end in "\n", the printer's own line break. The tab comes from a string, not a literal:
    // GCC 12 takes a short literal's copy into the printer for an overlapping one (-Wrestrict).
    const std::string tab(1, '\t');
    printer.SetIndent(tab.c_str());
    document.Accept(&printer);
    return printer.Str();
}

// The first blank-delimited word of the install identifier, made fit for its line.
std::string InstallIdentifierWord()
{
    std::string bytes;
    ReadWholeFile(SettingsPath(kInstallIdentifierFileName), bytes);
    std::string word;
    std::istringstream(bytes) >> word;
    word = OneLine(std::string_view(word));
    return word.empty() ? kNoInstallIdentifier : word;
}

std::string NameLine(std::u16string_view name, std::size_t maxUnits)
{
    const std::u16string text = FormLineText(name, maxUnits);
    return text.empty() ? kEmptyLine : XmlText(text);
}

std::string GameInfo(const HighScoreRecord& record, const GameWorld* world)
{
    // As the world counts them: the width runs along the board's long side on a portrait screen.
    const bool narrowField = world && world->Layout().Width() < world->Layout().Height();
    const std::string lines[] = {
        std::to_string(record.result.mode),
        std::to_string(record.result.Total()),
        NameLine(record.name, kMaxUserNameUnits),
        NameLine(record.group, kMaxEnteredUnits),
        narrowField ? "1" : "0",
        GetOsName(),
        InstallIdentifierWord(),
        std::to_string(kProgramVersionMajor),
        std::to_string(kProgramVersionMinor),
        GetOsVersionString(),
    };
    // Each line but the last ends in CR LF.
    std::string info = lines[0];
    for (std::size_t i = 1; i < std::size(lines); ++i) info += "\r\n" + lines[i];
    return info;
}

} // namespace

std::u16string FormLineText(std::u16string_view text, std::size_t maxUnits)
{
    return std::u16string(CutAtCharacter(OneLine(text), maxUnits));
}

void PaintFormTextLabel(const plexa::paint_event&, const Window& window, const std::u16string& text)
{
    DrawScreenText(FontSet::Instance().UiFont(), text, window.Rect(), text_align::kLeft);
}

SubmitForm::SubmitForm(const std::shared_ptr<Window>& parent)
{
    PlaceBackLayer(root, parent);
    auto handler = [this](const WidgetEventArg& arg) { OnClick(arg); };
    AttachWidget(title, m_connections, handler);
    AttachWidget(ok, m_connections, handler);
    AttachWidget(cancel, m_connections, handler);
    AttachWidget(nameCaption, m_connections, handler);
    AttachWidget(edit, m_connections, handler);
    AttachWidget(nameLabel, m_connections, handler);
    AttachWidget(groupLabel, m_connections, handler);
    ApplyItemConfig(*title, submit_form_item::kGroup, submit_form_item::kTitle);
    ApplyItemConfigToButton(*ok, submit_form_item::kGroup, submit_form_item::kOk);
    ApplyItemConfigToButton(*cancel, submit_form_item::kGroup, submit_form_item::kCancel);
    PlaceOnItem(*nameCaption, submit_form_item::kName);
    PlaceOnItem(*edit, submit_form_item::kGroupField);
    ApplyItemConfig(*nameLabel, submit_form_item::kGroup, submit_form_item::kNameLabel);
    ApplyItemConfig(*groupLabel, submit_form_item::kGroup, submit_form_item::kGroupLabel);
}

void SubmitForm::OnClick(const WidgetEventArg& arg)
{
    const GuiEvent* click = UnhandledClick(arg);
    if (!click) return;
    if (click->widget_id == submit_form_item::kOk) {
        std::u16string typed;
        plexa::window::text(edit->Handle(), typed);
        // The group goes into a line of the upload and into the player's settings.
        entered = FormLineText(typed, kMaxEnteredUnits);
        confirmed = true;
    }
    edit.reset();
    plexa::quit();
}

void SubmitFormLauncher::Show()
{
    m_form = std::make_shared<SubmitForm>(m_parent);
    m_form->playerName = nameText;
    m_form->nameCaption->ModelAs<LabelModel>().SetText(nameText);
    plexa::window::set_text(m_form->edit->Handle(), groupText);
    m_form->edit->ModelAs<TextModel>().SetText(groupText);
    plexa::window::set_focus(m_form->edit->Handle());
}

int SubmitScore(HighScoreRecord& record)
{
    record.confirmed = false;
    record.sent = false;
    SubmitFormLauncher launcher(MainWindowObject());
    launcher.nameText = record.name;
    launcher.groupText = record.group;
    static_cast<ModalScope&>(launcher).Show();
    plexa::run();
    const SubmitForm& form = *launcher.Form();
    if (!form.confirmed) return 1;
    record.confirmed = true;
    record.name = form.playerName;
    record.group = form.entered;
    RunBehindWaitOverlay([&record] { UploadScore(record); }, PumpOnce::No);
    return 1;
}

std::vector<FormPart> BuildUploadParts(const HighScoreRecord& record)
{
    const GameWorld* world = GameWorld::Current();
    const int boardOffset = world ? world->Layout().Border() : 0;
    return {
        {kReplayPart, "replay.txt", ReplayBytes(record.result)},
        {kGameMapPart, "game_map.txt", GameMapDocument(record.result.towers, boardOffset)},
        {kGameInfoPart, "game_info.txt", GameInfo(record, world)},
    };
}

void UploadScore(HighScoreRecord& record)
{
    std::string reply;
    const bool answered = HttpPostForm(kUploadPath, BuildUploadParts(record), reply) == 0;
    record.sent = answered && reply == kUploadAccepted;
    if (answered && !record.sent) ReportScoreServerProblem(kUploadPath, "the upload was not stored (no \"ok\" reply)");
}
