// Start-up in its fixed order, the main loop, and the shutdown in its own order.
#include "program/start_up.h"

#include "app/core/application.h"
#include "app/core/start_up_state.h"
#include "app/core/wait_pumping.h"
#include "app/dialogs/language_choice.h"
#include "app/dialogs/notice_box.h"
#include "app/dialogs/player_requests.h"
#include "app/intro/intro.h"
#include "app/profile/active_user.h"
#include "app/profile/install_identifier.h"
#include "app/profile/user_list.h"
#include "app/profile/user_settings.h"
#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "base/files.h"
#include "base/platform.h"
#include "game/commands/command_list.h"
#include "game/drawing/board_painter.h"
#include "game/drawing/game_sprites.h"
#include "game/geometry/board_geometry.h"
#include "game/sprites/scene_list.h"
#include "game/world/game_world.h"
#include "graphics/bmp_file.h"
#include "graphics/font.h"
#include "graphics/render_cache.h"
#include "graphics/surface.h"
#include "gui/core/main_window_view.h"
#include "gui/display/back_buffer_view.h"
#include "gui/look/theme.h"
#include "host/host.h"
#include "platform/application_entry.h"
#include "plexa/runtime.h"
#include "plexa/virtual_window.h"
#include "screens/game/application_services.h"
#include "screens/game/game_flow.h"
#include "screens/menus/main_menu_screen.h"
#include "screens/screens.h"
#include "sound/sound_system.h"
#include "sound/sounds.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// 36 ms, until the intro's animation sets its own period.
constexpr int kStartUpFramePeriodCode = 4;
// A code no language entry carries: the tables then come from the first entry.
constexpr std::u16string_view kFirstLanguageEntry = u"";

// What start-up made that shutdown releases, and whether the live options are the active player's.
struct ProgramState {
    std::unique_ptr<SceneList> boardScene;
    std::unique_ptr<BoardPainter> boardPainter;
    bool profileIsLive = false;
};

ProgramState& State()
{
    static ProgramState state;
    return state;
}

std::uint32_t TickSeconds() { return host::GetTickCount() / host::kMillisecondsPerSecond; }

// The cached UI description is absent or empty. One the game may not read (another user's, or not for the
// moment) marks the first start as made all the same: the folder's players were made, whether this game
// can see them or not, and a first start would come again at every start.
bool IsFirstStart()
{
    if (IsLeftAsItIs(LookAtSettingsFile(kUiDescriptionCopyFile))) return false;
    StreamHandle copy = OpenSettingsFileReadOnly(kUiDescriptionCopyFile);
    return copy->peek() == std::char_traits<char>::eof();
}

// Until the first start's dialogs are through, the player list it wrote (a damaged one written back whole,
// or the entered player when the window closes at once) is taken back when the start ends, by a closed
// window or an error: the next start is then a first start again, "Player 1" made afresh included. Only
// its own list is taken back, under the list's lock, and only while it still stands: another game on the
// folder may have made its first start meanwhile, and its list stays. The cached description is never
// this start's to take back: the one that marks a first start as made is written only once the dialogs
// are through, and "Player 1" made for a list that gave none only then too, so a kill takes nothing back.
class FirstStartRollback {
public:
    explicit FirstStartRollback(bool firstStart) : m_pending(firstStart), m_savedBefore(UserList::LastSaved()) {}
    FirstStartRollback(const FirstStartRollback&) = delete;
    FirstStartRollback& operator=(const FirstStartRollback&) = delete;
    ~FirstStartRollback()
    {
        if (!m_pending) return;
        try {
            PlayerListLock lock;
            const std::optional<SavedListFile> saved = UserList::LastSaved();
            if (!saved || saved == m_savedBefore || !IsStanding(*saved)) return;
            // What stood before its last save, which another game's players may have reached since its first.
            if (!saved->replaced)
                DeleteSettingsFile(kUsersFileName);
            else if (!WriteSettingsFile(kUsersFileName, *saved->replaced))
                std::fprintf(stderr, "korvane: the player list could not be restored\n");
        } catch (const std::exception& e) {
            // Unwinding may be under way: report, never throw.
            std::fprintf(stderr, "korvane: the first start could not be taken back: %s\n", e.what());
        }
    }

    void MarkThrough() { m_pending = false; }

private:
    // The saved list is the one under the list's name, unchanged: the same file with the same bytes.
    static bool IsStanding(const SavedListFile& saved)
    {
        const std::filesystem::path path = SettingsPath(kUsersFileName);
        struct stat file {};
        std::string bytes;
        return ::stat(path.c_str(), &file) == 0 && file.st_dev == saved.device && file.st_ino == saved.inode &&
               ReadWholeFile(path, bytes) && bytes == saved.bytes;
    }

    bool m_pending;
    // The list as this process had saved it before the start: a later save is the start's own.
    std::optional<SavedListFile> m_savedBefore;
};

// The tables for the player's language. A stored language whose file is missing or broken would end
// every start: the first language entry serves instead. Whatever still fails leaves the tables empty,
// and the first layout item asked for reports it.
void LoadUiTables(std::u16string_view language, int width, int height)
{
    ResourceManager& resources = ResourceManager::Instance();
    try {
        if (resources.Load(language, width, height) == LoadResult::Loaded) return;
    } catch (const std::exception&) {
        // A language file that is not UTF-8; a missing description throws again below.
    }
    static_cast<void>(resources.Load(kFirstLanguageEntry, width, height));
}

PixelRect BoardRect(const ItemConfigSource& items)
{
    const ItemConfig& board = items.GetItemConfig(kBoardItem.group, kBoardItem.index);
    return {board.x0, board.y0, board.x1, board.y1};
}

// A closed window ends every loop at once; start-up then goes straight to the shutdown.
bool IsClosing() { return plexa::is_close_requested(); }

// The start-up picture scaled into the back buffer; one that does not decode leaves it black.
void DrawStartUpPicture()
{
    const std::shared_ptr<Image>& picture = BackBuffer();
    if (std::shared_ptr<Surface> logo = LoadBmpFile(OpenResource(kStartUpPictureFile)))
        ScaleSurface(*logo, *picture->Source());
    picture->Restore();
}

// What the first start's dialogs came to: t0 for the minimum logo time (their end), whether one of their
// requests told the player already that players cannot be saved, whether the list could not be saved once
// they were through, and whether the description's copy could not be kept.
struct FirstStartDialogs {
    std::uint32_t t0 = 0;
    bool playersNotSavedTold = false;
    bool playersNotSaved = false;
    bool startFilesNotKept = false;
};

// The first start's dialogs over the start-up picture, then the world behind the loading screen with
// its hint pages.
FirstStartDialogs RunFirstStartDialogs(Application& app, int width, int height, bool playerOneCreated,
                                       FirstStartRollback& rollback)
{
    app.CreateMainWindow(width, height);
    plexa::virtual_window_controller level;
    auto picture = std::make_unique<BackBufferView>();
    plexa::window::resize(picture->Handle(), {width, height}, true);

    LanguageChoiceTask(0).Run();
    // The entered player is written in one go, in place of a "Player 1" made for a list that gave none:
    // a kill between two writes would leave both.
    FirstPlayerRequest player{std::u16string(kFirstPlayerName)};
    player.Run();
    FirstStartDialogs dialogs{TickSeconds(), player.notSaved};
    // A window closed in a dialog leaves the first start to be made again, and nothing to save.
    if (IsClosing()) return dialogs;
    rollback.MarkThrough();
    // "Player 1", when the request wrote no list (the name dialog cancelled, or the name refused).
    if (playerOneCreated && !(player.done && !player.failed)) {
        PlayerListLock lock;
        UserList users;
        users.Load();
        dialogs.playersNotSaved = !users.Save();
    }
    // The live copy is the active player's from here on: the entered player's, or the kept one's with
    // the language just chosen. Saved now, not only at the quit, so that a game ended before it starts
    // in that language; a save that fails is told by the quit's.
    State().profileIsLive = true;
    static_cast<void>(SaveActiveUserProfile(app.Live()));
    // Last, as it marks the first start as made; without it every start is a first start again. Where it
    // cannot be written, another game's description there may mark it made already.
    static_cast<void>(ResourceManager::Instance().WriteHeldCopy());
    dialogs.startFilesNotKept = IsFirstStart();

    FirstStartFlag = true;
    GameWorld::Instance();
    return dialogs;
}

// The start's notices. Players that cannot be saved are told once: not again when a first start's
// request told it already, and a start copy that could not be kept went with them.
void ShowStartNotices(const std::vector<NoticeText>& notices, bool startFilesNotKept, bool playersNotSavedTold)
{
    const NoticeText playersNotSaved = storage_text::kPlayersNotSaved;
    const bool playersTold =
        playersNotSavedTold || std::find(notices.begin(), notices.end(), playersNotSaved) != notices.end();
    for (NoticeText text : notices) {
        if (!(playersNotSavedTold && text == playersNotSaved)) ShowTextNotice(text);
    }
    if (startFilesNotKept && !playersTold) ShowTextNotice(storage_text::kStartFilesNotKept);
}

} // namespace

IntroSteps ProgramIntro() { return {&ShowWebLogo, &RunIntro}; }

unsigned RemainingLogoSeconds(std::uint32_t t0Seconds, std::uint32_t nowSeconds, bool webLogoShown)
{
    const unsigned minimum = webLogoShown ? kWebLogoSeconds : kIntroLogoSeconds;
    const std::uint32_t elapsed = nowSeconds - t0Seconds;
    return elapsed < minimum ? minimum - elapsed : 0;
}

int StartAndRunProgram(const IntroSteps& intro)
{
    ResourceManager::Create();
    CreateLanguageList();
    if (!WriteInstallIdentifier()) std::fprintf(stderr, "korvane: the install identifier could not be written\n");

    ScreenMetrics screen;
    screen.Query();
    const int w = screen.width;
    const int h = screen.height;
    {
        MainWindowView view;
        plexa::window::resize(view.Handle(), {w, h}, true);
    }
    plexa::set_frame_period(kStartUpFramePeriodCode);

    const bool firstStart = IsFirstStart();
    FirstStartRollback rollback(firstStart);
    // What the player is told once the first screen is up.
    std::vector<NoticeText> notices;
    UserList users;
    bool playerOneCreated = false;
    {
        PlayerListLock lock;
        users.Load();
        // Beside another user's list, which this game may not write, it plays as a "Player 1" of its own,
        // whom nothing the list comes to name ever becomes, and writes nothing.
        const bool anotherUsersList = users.IsFileAnotherUsers();
        if (anotherUsersList) {
            users.PlayAsOwnPlayer(std::u16string(kFirstPlayerName));
            notices.push_back(storage_text::kPlayersNotSaved);
        }
        if (users.IsDamaged() && !anotherUsersList) {
            const std::optional<std::u16string> kept = KeepDamagedSettingsFile(kUsersFileName);
            if (kept && !kept->empty()) notices.push_back(storage_text::kPlayerListKept);
        }
        // No player could be read: "Player 1" is made and active, so that every start has a player.
        if (users.Users().empty()) {
            users.AddFirstPlayer(std::u16string(kFirstPlayerName));
            playerOneCreated = true;
        }
        // A list read in part is written back whole at once, so that its active player holds. A first
        // start writes the "Player 1" it made only once its dialogs are through.
        if (((playerOneCreated && !firstStart) || users.IsDamaged()) && !anotherUsersList && !users.Save())
            notices.push_back(storage_text::kPlayersNotSaved);
    }
    // From here on the game falls back on this list where the folder gives none.
    UserList::HoldForSession(users);
    UserProfile profile(users.GetActiveUserName());
    LoadUserSettings(profile, users.ActiveId());
    if (!KeepDamagedUserSettings(users.ActiveId()).value_or(std::u16string()).empty())
        notices.push_back(storage_text::kSettingsKept);

    ResourceManager& resources = ResourceManager::Instance();
    if (firstStart) resources.HoldCopy();
    LoadUiTables(profile.options.GetLanguage(), w, h);
    // A later start's load writes the copy that marks a first start as made (a first start's, once its
    // dialogs are through); without it every start is a first start again, and the player is told.
    bool startFilesNotKept = !firstStart && IsFirstStart();

    ProgramState& state = State();
    state.boardScene = std::make_unique<SceneList>();
    state.boardScene->MakeCurrent();
    const PixelRect board = BoardRect(resources);
    SetupDisplayGeometry(board);
    SetupGameGeometry(board);
    const BoardGeometry& display = DisplayGeometry();
    GameHudLayout() = HudLayout::Read(resources, display.originX, display.originY);
    PremultiplyThemeColours();

    {
        // The live copy starts as the stored profile, so that a first start with an existing player
        // keeps that player's options and statistics.
        auto created = std::make_unique<Application>();
        created->m_options = profile.options;
        created->m_statistics = profile.statistics;
        Application::Install(std::move(created));
    }
    Application& app = *Application::Instance();
    BindScreens();
    InstallGameServices();

    CreateBackBuffer(w, h);
    DrawStartUpPicture();
    state.boardPainter = std::make_unique<BoardPainter>();
    state.boardPainter->Field().SetBackdrop(ReadFieldBackdrop(resources));
    state.boardPainter->Install();
    FontSet::Instance().Load(resources.FontFiles(), ReadFontSetLayout(resources, display.cellSize));

    const bool webLogoShown = intro.showWebLogo();
    if (!webLogoShown) intro.runIntro();
    std::uint32_t t0 = TickSeconds();

    if (IsClosing()) return 0;
    FirstStartDialogs dialogs;
    if (firstStart) {
        dialogs = RunFirstStartDialogs(app, w, h, playerOneCreated, rollback);
        t0 = dialogs.t0;
        startFilesNotKept = dialogs.startFilesNotKept;
        if (dialogs.playersNotSaved) notices.push_back(storage_text::kPlayersNotSaved);
    }
    if (IsClosing()) return 0;

    plexa::load_glyphs(OpenResource(kGlyphLibraryFile));
    SoundSystem::Init();
    Sounds::LoadAll();
    if (firstStart) {
        // The option names are crossed: "sound_wav" is the music volume.
        SoundSystem::SetMusicVolume(app.m_options.sound_wav);
        SoundSystem::SetEffectsVolume(app.m_options.sound_music);
    }

    const unsigned remaining = RemainingLogoSeconds(t0, TickSeconds(), webLogoShown);
    if (webLogoShown) {
        if (remaining > 0) WaitSecondsPumping(remaining);
        if (IsClosing()) return 0;
        intro.runIntro();
    } else if (remaining > 0) {
        host::Sleep(remaining * host::kMillisecondsPerSecond);
    }
    if (IsClosing()) return 0;

    if (!firstStart) app.CreateMainWindow(w, h);
    SoundSystem::PlayModule(Sounds::MenuMusic());

    if (firstStart) {
        // A kept player's sound switch holds at the first start too.
        if (app.m_options.GetSound())
            SoundSystem::Resume();
        else
            SoundSystem::Pause();
        StartGame(StartGameParams(kTutorialKind));
    } else {
        ApplyActiveUserProfile(app.Live());
        // The tables fell back when the stored language could not be loaded: the profile keeps what
        // the player sees.
        if (!resources.LoadedLanguage().empty()) app.m_options.SetLanguage(resources.LoadedLanguage());
        state.profileIsLive = true;
        ShowMainMenuScreen();
    }
    ShowStartNotices(notices, startFilesNotKept, dialogs.playersNotSavedTold);

    plexa::run();
    return 0;
}

void ShutdownProgram()
{
    ProgramState& state = State();
    std::exception_ptr saveError;
    if (Application* app = Application::Instance(); app && state.profileIsLive) {
        try {
            // Told in the error box once everything is released.
            if (!SaveActiveUserProfile(app->Live())) throw kCantOpenFileError;
        } catch (...) {
            saveError = std::current_exception();
        }
    }
    state.profileIsLive = false;
    UserList::EndSession();

    if (GameWorld* world = GameWorld::Current()) world->Pools().ResetAll();
    DestroyApplication();
    UnbindScreens();
    GameWorld::Release();
    UninstallGameServices();
    FirstStartFlag = false;
    SoundSystem::Shutdown();
    Sounds::UnloadAll();
    FontSet::Instance().Unload();
    state.boardPainter.reset();
    GameSprites::Instance().FreeAll();
    plexa::release_render_cache();
    DestroyBackBuffer();
    CommandLog::ResetAll();
    ClearFolderPaths();
    FreeLanguageList();
    ResourceManager::Destroy();
    if (state.boardScene) {
        state.boardScene->RestorePrevious();
        state.boardScene->Clear();
        state.boardScene.reset();
    }
    if (saveError) std::rethrow_exception(saveError);
}

void InstallProgramEntry()
{
    SetApplicationEntry([] { StartAndRunProgram(); }, [] { ShutdownProgram(); });
}
