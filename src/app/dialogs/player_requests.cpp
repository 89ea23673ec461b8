// The player requests over the profile's list operations.
#include "app/dialogs/player_requests.h"

#include "app/core/application.h"
#include "app/core/main_window.h"
#include "app/dialogs/message_box.h"
#include "app/dialogs/notice_box.h"
#include "app/dialogs/text_input.h"
#include "app/profile/active_user.h"
#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "plexa/runtime.h"

namespace {

// What the text input returned; its text is kept even when the dialog was cancelled.
struct EnteredName {
    bool confirmed = false;
    std::u16string text;
};

EnteredName AskForName(const std::u16string& initial, int promptId)
{
    TextInputLauncher launcher(MainWindowObject());
    launcher.initialText = initial;
    launcher.prompt = ResourceManager::Instance().GetText(promptId);
    static_cast<ModalScope&>(launcher).Show();
    plexa::run();
    // Read after run returns, while the launcher and its form still exist.
    return {launcher.Confirmed(), launcher.Text()};
}

// Asks for a new player's name, the field starting with `name`, into `name`; true when one was entered.
bool IsNewNameEntered(std::u16string& name)
{
    const EnteredName entered = AskForName(name, kNewPlayerPromptText);
    // Overwritten even on cancel, so name holds whatever was typed. An empty name counts as not
    // entered.
    name = entered.text;
    return entered.confirmed && !name.empty();
}

// failed for anything but a change made and written; a change that could not be written is told.
bool IsFailed(PlayerChange change, bool& notSaved)
{
    // Reset on every call. Example: NameTaken gives notSaved false and a true return; Made gives
    // false for both.
    notSaved = change == PlayerChange::NotSaved;
    if (notSaved) ShowTextNotice(storage_text::kPlayersNotSaved);
    return change != PlayerChange::Made;
}

} // namespace

void NewUserRequest::Run()
{
    // done means a name was entered, not that the player was added; failed tells that.
    done = IsNewNameEntered(name);
    if (!done) return;
    const PlayerChange change = AddPlayer(name);
    nameTaken = change == PlayerChange::NameTaken;
    failed = IsFailed(change, notSaved);
}

void FirstPlayerRequest::Run()
{
    done = IsNewNameEntered(name);
    if (!done) return;
    failed = IsFailed(MakeFirstStartPlayer(Application::Instance()->Live(), name, placeholder), notSaved);
}

void RenameUserRequest::Run()
{
    // Cleared first so that an earlier run's done does not survive a cancel.
    done = false;
    const EnteredName entered = AskForName(oldName, kRenamePlayerPromptText);
    if (!entered.confirmed) return;
    newName = entered.text;
    // An unchanged or empty name returns with done false, before the list is touched.
    if (newName == oldName || newName.empty()) return;
    // Set before renaming, so a refused rename reports done together with failed.
    done = true;
    const PlayerChange change = RenamePlayer(oldName, newName);
    nameTaken = change == PlayerChange::NameTaken;
    failed = IsFailed(change, notSaved);
}

void DeleteUserRequest::Run()
{
    if (!askFirst) {
        Execute();
        return;
    }
    MessageBoxLauncher launcher;
    const ResourceManager& resources = ResourceManager::Instance();
    // The question's title and text are the message box's own layout item captions.
    launcher.title = resources.GetItemText(kMessageBoxTitleItem.group, kMessageBoxTitleItem.index);
    launcher.text = resources.GetItemText(kMessageBoxTextItem.group, kMessageBoxTextItem.index);
    static_cast<ModalScope&>(launcher).Show();
    plexa::run();
    if (launcher.Confirmed()) Execute();
}

void DeleteUserRequest::Execute()
{
    // done is set even when the delete is refused; failed tells the two apart.
    done = true;
    failed = IsFailed(DeletePlayer(Application::Instance()->Live(), name), notSaved);
}
