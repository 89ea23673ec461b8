// Board snapshots: the current scene painted off-screen and saved as PNG.
#include "game/drawing/board_snapshot.h"

#include "base/errors.h"
#include "base/files.h"
#include "game/drawing/board_painter.h"
#include "game/drawing/game_skin.h"
#include "game/geometry/board_geometry.h"
#include "game/sprites/effect_sprites.h"
#include "game/sprites/floating_text_sprite.h"
#include "game/sprites/scene_list.h"
#include "graphics/font.h"
#include "graphics/png_file.h"

#include <iterator>
#include <vector>

namespace {

// The drawing state a paint steps, kept so that it can be put back.
struct DrawState {
    // The sprite the saved values belong to; it is written back through this pointer, so it has to
    // be the same sprite when RestoreDrawState runs.
    BoardSprite* sprite;
    int frame;
    // Only meaningful for a FloatingText; left at 0 for other sprites.
    int alpha;
    // The fade countdown and half frames are only meaningful for a RangeSpotSprite; both stay 0
    // for other sprites.
    int fade;
    int spot;
};

// Records the frame of every live sprite in the scene, skipping handles whose Get returns null. It
// also records the alpha of floating texts and the fade and spot counters of range spots, so that
// RestoreDrawState can undo whatever DrawAll steps.
std::vector<DrawState> SaveDrawState(const SceneList& scene)
{
    std::vector<DrawState> saved;
    for (const SpriteHandle& handle : scene.Sprites()) {
        BoardSprite* s = handle.Get();
        if (!s) continue;
        // The zeros for the kind-specific fields are never applied: RestoreDrawState writes alpha,
        // fade and spot back only to sprites of the matching kind.
        DrawState state{s, s->Frame(), 0, 0, 0};
        if (auto* text = dynamic_cast<FloatingText*>(s)) state.alpha = text->Alpha();
        if (auto* spot = dynamic_cast<RangeSpotSprite*>(s)) {
            state.fade = spot->FadeCountdown();
            state.spot = spot->SpotHalfFrames();
        }
        saved.push_back(state);
    }
    return saved;
}

// Puts each recorded sprite back in the order it was saved: its frame always, its alpha if it is a
// FloatingText, and its fade and spot counters if it is a RangeSpotSprite.
void RestoreDrawState(const std::vector<DrawState>& saved)
{
    for (const DrawState& state : saved) {
        state.sprite->SetFrame(state.frame);
        if (auto* text = dynamic_cast<FloatingText*>(state.sprite)) text->SetAlpha(state.alpha);
        if (auto* spot = dynamic_cast<RangeSpotSprite*>(state.sprite)) spot->SetDrawState(state.fade, state.spot);
    }
}

// Rebuilds the whole picture set when nothing is loaded or it was made for another cell size. For
// example, pictures made at 20 are rebuilt for a display at 24. The skin is built into a separate
// set and moved over with TakePictures, which keeps the digit fonts and back buffer, and
// RestoreAll then makes the new sheets drawable.
void EnsurePictures(int cellSize)
{
    GameSprites& sprites = GameSprites::Instance();
    if (!sprites.Loaded() || sprites.cellSize != cellSize) {
        GameSprites loaded;
        GameSkin::Load(loaded, SkinParams{cellSize, 0});
        sprites.TakePictures(std::move(loaded));
        sprites.RestoreAll();
    }
    // Only empty digit slots are filled, and only when DigitSize is positive. Fonts that already
    // exist are kept as they are, even after the pictures were rebuilt for a new size.
    const int glyph = DigitSize();
    for (int i = 0; i < kDigitFontCount; ++i) {
        if (!sprites.digits[i] && glyph > 0)
            sprites.digits[i] = std::make_unique<DigitFont>(glyph, glyph, kDigitFontColours[i]);
    }
}

// The kill-reward font as the font set makes it, from the game's font file; none when it is missing.
std::unique_ptr<Font> NumberFont(int cellSize)
{
    // Any std::exception from opening the resource, reading it or building the font ends in
    // nullptr, so a snapshot is still drawn without the kill-reward font.
    try {
        StreamHandle stream = OpenResource(u"DejaVuSansCondensed-Bold.ttf");
        // Reads the whole font file into one shared byte buffer, which the Font is given.
        auto data = std::make_shared<const std::vector<unsigned char>>(std::istreambuf_iterator<char>(*stream),
                                                                       std::istreambuf_iterator<char>());
        FontSetLayout layout;
        layout.cellSize = cellSize;
        // Slot 3 of the font set, laid out for this cell size, supplies the font's preset, height
        // and width.
        const FontSet::SlotSize size = FontSet::SizeOf(3, layout);
        auto font = std::make_unique<Font>(size.preset, size.height, size.width, data);
        if (font->Loaded()) return font;
    } catch (const std::exception&) {
    }
    return nullptr;
}

} // namespace

std::unique_ptr<Surface> RenderBoardSnapshot(const BoardSnapshotOptions& options)
{
    // Without a current scene there is nothing to paint, so the snapshot fails before any pictures
    // are loaded.
    SceneList* scene = SceneList::Current();
    if (!scene) throw TextException("snapshot: there is no board scene to draw");
    const BoardGeometry& d = DisplayGeometry();
    // The products are taken in long long so that a large cell size times a cell count cannot
    // overflow int before the size check below.
    const long long w = 1LL * d.cellSize * d.cellsAcross;
    const long long h = 1LL * d.cellSize * d.cellsDown;
    // Worked example: origin (10, 20), cell 24, 15 cells across and 10 down gives w 360 and h 240,
    // so the screen is 371 by 261. The picture is refused if either side reaches past
    // Surface::kMaxSide.
    if (d.cellsDown <= 0 || d.cellsAcross <= 0 || d.originX < 0 || d.originY < 0 ||
        d.originX + w + 1 > Surface::kMaxSide || d.originY + h + 1 > Surface::kMaxSide)
        throw TextException("snapshot: the display board does not fit a picture");
    EnsurePictures(d.cellSize);
    std::unique_ptr<Font> font = NumberFont(d.cellSize);

    // The painters draw in display coordinates, so the scratch screen spans from (0, 0) to past
    // the board. It includes the extra pixel column and row where the walls' outer edge lies.
    Surface screen(int(d.originX + w + 1), int(d.originY + h + 1));
    screen.Clear(options.background);

    // The backdrop is given no back buffer, so the field under the tint is filled with the
    // options' background colour.
    BoardPainter painter(GameSprites::Instance());
    FieldBackdrop backdrop;
    backdrop.plainColour = options.background;
    painter.Field().SetBackdrop(backdrop);
    painter.SetTarget(&screen);
    painter.SetNumberFont(font.get());

    // The current painter and the sprites' drawing state are saved before the local painter is
    // installed globally. Both must be put back before this function returns, because the local
    // painter is destroyed when it does.
    SpritePainter* previousPainter = CurrentSpritePainter();
    const std::vector<DrawState> saved = SaveDrawState(*scene);
    SetSpritePainter(&painter);
    // If DrawAll throws, the previous painter and the drawing state are restored before
    // rethrowing, so the game is not left pointing at a dead painter.
    try {
        scene->DrawAll();
    } catch (...) {
        SetSpritePainter(previousPainter);
        RestoreDrawState(saved);
        throw;
    }
    SetSpritePainter(previousPainter);
    RestoreDrawState(saved);

    // Copies the inclusive rectangle from the origin to origin + w - 1 and origin + h - 1 into a w
    // by h surface at (0, 0). The extra wall-edge column and row are dropped.
    auto board = std::make_unique<Surface>(int(w), int(h));
    agg::rect_i from(d.originX, d.originY, int(d.originX + w - 1), int(d.originY + h - 1));
    board->Base().copy_from(screen.Buffer(), &from, -d.originX, -d.originY);
    return board;
}

// Errors reported by WriteNamedFile come back through its own return value and error. Any
// std::exception from rendering or encoding becomes false, with its message in error.
bool WriteBoardSnapshot(const std::filesystem::path& file, std::string& error, const BoardSnapshotOptions& options)
{
    try {
        std::unique_ptr<Surface> board = RenderBoardSnapshot(options);
        return WriteNamedFile(file, EncodePng(*board), error);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}
