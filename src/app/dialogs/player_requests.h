// Creating, renaming and deleting a player: each a dialog and one change of the player list. The caller
// fills the request, runs it, and acts when done is set and failed is not.
#pragma once

#include <string>

struct NewUserRequest {
    // Asks for the name (the field starts with `name`) and adds the player, who is not made active.
    // failed: a player of that name exists, the name is too long, or no id is left.
    void Run();

    bool done = false;
    bool failed = false;
    // Failed because the list already names a player so, whichever game on the folder made them.
    bool nameTaken = false;
    // Failed because the list could not be written (the player was told); nothing changed.
    bool notSaved = false;
    std::u16string name;
};

struct FirstPlayerRequest {
    explicit FirstPlayerRequest(std::u16string stand) : placeholder(std::move(stand)) {}

    // Asks for the name as NewUserRequest does, and makes that player active in one write of the list:
    // added when new, chosen when listed; the placeholder, never played, gives way. failed: the name was
    // refused (too long, no id left) or not written.
    void Run();

    bool done = false;
    bool failed = false;
    // Failed because the list could not be written (the player was told); nothing changed.
    bool notSaved = false;
    std::u16string placeholder;
    std::u16string name;
};

struct RenameUserRequest {
    explicit RenameUserRequest(std::u16string current) : oldName(std::move(current)) {}

    // Asks for the new name. A cancelled dialog, an empty or unchanged name does nothing. failed: the old
    // name is gone from the list, or another player already bears the new one.
    void Run();

    bool done = false;
    bool failed = false;
    // Failed because another player already bears the new name, whichever game on the folder made them.
    bool nameTaken = false;
    // Failed because the list could not be written (the player was told); nothing changed.
    bool notSaved = false;
    std::u16string oldName;
    std::u16string newName;
};

struct DeleteUserRequest {
    DeleteUserRequest(std::u16string player, bool ask) : askFirst(ask), name(std::move(player)) {}

    // With askFirst, a confirmation first; a refusal changes nothing.
    void Run();
    // Removes the player and its files. failed: the last player, or no player of that name.
    void Execute();

    bool askFirst;
    bool done = false;
    bool failed = false;
    // Failed because the list could not be written (the player was told); nothing changed.
    bool notSaved = false;
    std::u16string name;
};
