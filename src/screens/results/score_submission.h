// Sending a placed result to the score server: the record built from the game's result, the form in
// which the player confirms the name and enters a group, and the upload of the result with its replay
// and tower map.
#pragma once

#include "app/net/score_client.h"
#include "gui/buttons/menu_button.h"
#include "gui/core/views.h"
#include "gui/display/back_buffer_view.h"
#include "gui/display/overlay_view.h"
#include "gui/display/painted_label.h"
#include "gui/display/text_edit.h"
#include "gui/display/title_panel.h"
#include "gui/scene/scene_payloads.h"
#include "plexa/window_classes.h"
#include "screens/user_name_caption.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What is submitted, and what came of it.
struct HighScoreRecord {
    HighScoreRecord(std::u16string playerName, std::u16string groupName, const GameResult& gameResult)
        : name(std::move(playerName)), group(std::move(groupName)), result(gameResult)
    {
    }

    // The form was closed with OK.
    bool confirmed = false;
    // The server acknowledged the upload.
    bool sent = false;
    std::u16string name;
    // The live option on entry; the text entered in the form after a confirmed form.
    std::u16string group;
    GameResult result;
};

// The player's name as the main menu's caption shows it, and the form's labels as TextLabel draws
// them. Neither narrows to the frame of the screen below: the form lies on a level of its own.
void PaintFormTextLabel(const plexa::paint_event& paint, const Window& window, const std::u16string& text);
class NameCaptionLabel final : public PaintedLabel<PaintUserNameCaption> {};
class FormTextLabel final : public PaintedLabel<PaintFormTextLabel> {};

// The form of layout group 9 over the back-buffer picture.
class SubmitForm : public PolymorphicBase {
public:
    explicit SubmitForm(const std::shared_ptr<Window>& parent);

    std::shared_ptr<TitlePanel> title;
    std::shared_ptr<MenuButton> ok;
    std::shared_ptr<MenuButton> cancel;
    std::shared_ptr<NameCaptionLabel> nameCaption;
    // Released when the form ends, which removes the native field.
    std::shared_ptr<TextEdit> edit;
    std::shared_ptr<FormTextLabel> nameLabel;
    std::shared_ptr<FormTextLabel> groupLabel;
    std::u16string playerName;
    // The group as typed when OK ended the form, made fit for one line and cut to the text input's limit.
    std::u16string entered;
    OverlayView backdrop;
    bool confirmed = false;
    BackBufferView root;

private:
    void OnClick(const WidgetEventArg& arg);

    ConnectionList m_connections;
};

class SubmitFormLauncher : public ModalScope {
public:
    explicit SubmitFormLauncher(std::shared_ptr<Window> parent) : m_parent(std::move(parent)) {}

    // Builds the form on this launcher's level with the name shown and the group in the field, which
    // takes the focus.
    void Show() override;

    const std::shared_ptr<SubmitForm>& Form() const { return m_form; }

    std::u16string nameText;
    std::u16string groupText;

private:
    std::shared_ptr<Window> m_parent;
    std::shared_ptr<SubmitForm> m_form;
};

// Runs the form and, when it was confirmed, the upload behind the wait overlay; the record's flags,
// name and group say what happened. Returns 1.
int SubmitScore(HighScoreRecord& record);
// Sends the record; sent only when the server answered exactly "ok\n".
void UploadScore(HighScoreRecord& record);

// The three form parts of an upload: "replay", "game_map" and "game_info".
std::vector<FormPart> BuildUploadParts(const HighScoreRecord& record);
// A name or group fit for one line of "game_info": no control characters (so no CR or LF), no lone
// surrogate halves and no form boundary, at most maxUnits UTF-16 units.
std::u16string FormLineText(std::u16string_view text, std::size_t maxUnits);
