// Building the board pictures from the skin's SVG elements, and the headless count of them.
#include "game/drawing/game_skin.h"

#include "base/files.h"
#include "game/drawing/sheet_frames.h"
#include "game/drawing/skin_document.h"
#include "graphics/bmp_file.h"

#include <cmath>
#include <iterator>
#include <string>

namespace {

// Appends the index in decimal digits widened to char16_t. For example, "bullet" with 3 gives
// "bullet3".
std::u16string Numbered(std::u16string_view stem, size_t i)
{
    std::u16string name(stem);
    for (char ch : std::to_string(i)) name.push_back(char16_t(ch));
    return name;
}

// Reads the whole resource as bytes; errors from OpenResource propagate to the caller.
std::string ReadResourceText(std::u16string_view name)
{
    StreamHandle stream = OpenResource(name);
    return std::string(std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>());
}

// Renders the element into a square of the given side, with the angle in radians and the opacity
// passed through to the SVG renderer.
std::unique_ptr<Surface> Render(const TiXmlElement& element, int side, double opacity = 1.0, double angle = 0.0)
{
    SvgSurfaceOptions options;
    options.angle = angle;
    return RenderSvgSurface(element, FrameSize{side, side}, opacity, options);
}

SheetPtr Picture(const TiXmlElement& element, int side, double angle = 0.0)
{
    SvgSurfaceOptions options;
    options.angle = angle;
    return CreateSvgImage(element, FrameSize{side, side}, 1.0, options);
}

void BlendOver(Surface& target, Surface& picture, int x, int y)
{
    target.Base().blend_from(picture.Format(), nullptr, x, y, 255);
}

// A one-row strip of one square frame per child, taken from its settings cache when that has
// exactly the strip's size (whatever it shows), else rendered and the cache rewritten.
SheetPtr BuildStrip(const TiXmlElement& element, int side, std::u16string_view cacheName, int& frameCount)
{
    // The strip has one square frame per child element, n frames in all.
    const auto children = SkinDocument::Children(element);
    const int n = int(children.size());
    std::shared_ptr<Surface> cached = LoadBmpFile(OpenSettingsFileReadOnly(cacheName));
    // A cache is used only when its size matches exactly. For example, side 48 with 12 children
    // needs a 576 by 48 bitmap, which gives 12 frames.
    if (cached && cached->Width() == side * n && cached->Height() == side) {
        // The height check keeps a zero side from dividing by zero.
        frameCount = cached->Height() > 0 ? cached->Width() / cached->Height() : 0;
        return std::make_unique<SpriteSheet>(std::move(cached), 0, frameCount, frameCount);
    }
    frameCount = n;
    auto strip = std::make_shared<Surface>(side * n, side);
    strip->ResetClip();
    strip->Clear(kTransparent);
    // Frame k is rendered at the side's size and copied to x = side × k.
    for (int k = 0; k < n; ++k) {
        std::unique_ptr<Surface> frame = Render(*children[k], side);
        strip->Base().copy_from(frame->Buffer(), nullptr, side * k, 0);
    }
    // A cache that cannot be written only costs the next start a rendering.
    SaveBmpFile(OpenSettingsFile(cacheName), strip);
    return std::make_unique<SpriteSheet>(std::move(strip), 0, n, n);
}

// Builds every picture into out at cell size c, where c2 is two cells. The order of the pushes
// fixes the indices the sheets are read by. The cell size is recorded last.
void Build(const SkinDocument& skin, GameSprites& out, const SkinParams& params)
{
    const int c = params.cellSize;
    const int c2 = 2 * c;
    using E = SkinElement;
    std::vector<double> angles = GameSkin::Directions24();

    // Bullets.
    const auto bullets = SkinDocument::Children(skin.Element(E::Bullets));
    const std::vector<double> angles36 = GameSkin::Directions36();
    for (size_t i = 0; i < bullets.size(); ++i) {
        const int side = skin.BulletSizes()[i];
        out.bullets.push_back(BuildRotatedSpriteSheet(*bullets[i], FrameSize{side, side}, angles36,
                                                      SheetOptions{Numbered(u"bullet", i), 30000}));
    }

    // Creatures with their icons, then the hidden creature.
    const std::vector<double> angles24 = GameSkin::Directions24();
    // A creature icon side of 0 or less falls back to the cell size.
    const int iconSide = params.creatureIconSize > 0 ? params.creatureIconSize : c;
    const auto creatures = SkinDocument::Children(skin.Element(E::Creatures));
    for (size_t i = 0; i < creatures.size(); ++i) {
        const int side = skin.CreatureSizes()[i];
        out.creatures.push_back(BuildRotatedSpriteSheet(*creatures[i], FrameSize{side, side}, angles24,
                                                        SheetOptions{Numbered(u"_15_creature", i), 30000}));
        // Creature icons are turned by -1.57 radians. The hidden creature's icon is appended last,
        // at side c + 2 and turned 4.71, so its index equals the number of creature kinds.
        out.creatureIcons.push_back(Picture(*creatures[i], iconSide, -1.57));
    }
    const int hiddenSide = skin.HiddenCreatureSize();
    out.hiddenCreature = BuildRotatedSpriteSheet(skin.Element(E::HiddenCreature), FrameSize{hiddenSide, hiddenSide},
                                                 angles24, SheetOptions{u"_15_unvisible_creature", 30000});
    out.creatureIcons.push_back(Picture(skin.Element(E::HiddenCreature), c + 2, 4.71));

    // The tower base under every tower picture.
    const TiXmlElement& baseElement = skin.Element(E::TowerBase);
    std::unique_ptr<Surface> base = Render(baseElement, c2);

    // Air tower: its top turned by whole radians over the base.
    auto air = std::make_shared<Surface>(16 * c, c2);
    air->ResetClip();
    air->Clear(kTransparent);
    for (int i = 0; i < 8; ++i) {
        Surface frame(c2, c2);
        frame.Clear(kTransparent);
        BlendOver(frame, *base, 0, 0);
        std::unique_ptr<Surface> top = Render(skin.Element(E::AirTower), c2, 1.0, double(i));
        BlendOver(frame, *top, 0, 0);
        air->Base().copy_from(frame.Buffer(), nullptr, c2 * i, 0);
    }
    out.airTower = std::make_unique<SpriteSheet>(std::move(air));

    // Rotating towers.
    const std::vector<double> angles72 = GameSkin::Directions72();
    const auto turrets = SkinDocument::Children(skin.Element(E::RotatingTowers));
    for (size_t n = 0; n < turrets.size(); ++n) {
        out.rotatingTowers.push_back(BuildRotatedSpriteSheetWithBase(
            baseElement, *turrets[n], FrameSize{c2, c2}, angles72, SheetOptions{Numbered(u"rodating_towers", n), 512}));
    }

    // Earthquake animation: a shrinking, fading ground ring under the base and the turned top.
    const auto quakes = SkinDocument::Children(skin.Element(E::Earthquake));
    for (size_t k = 0; k < quakes.size(); ++k) {
        const int side = skin.EarthquakeSides()[k];
        // Ring k is drawn at opacity 1 - 0.125k: 1.0 for k 0 and 0.5 for k 4. The base and a top
        // turned by k radians are centred on it at o = (side - c2) / 2, so side 80 with c2 48
        // gives o 16.
        auto image = std::shared_ptr<Surface>(Render(skin.Element(E::EarthquakeRing), side, 1.0 - double(k) * 0.125));
        std::unique_ptr<Surface> top = Render(*quakes[k], c2, 1.0, double(k));
        const int o = (side - c2) / 2;
        BlendOver(*image, *base, o, o);
        BlendOver(*image, *top, o, o);
        out.staticTowers.push_back(std::make_unique<SpriteSheet>(std::move(image)));
    }

    // The explosion strip uses frames three cells wide and the range spot strip frames two cells
    // wide. Each records its frame count from BuildStrip.
    out.explosion = BuildStrip(skin.Element(E::Explosion), 3 * c, GameSkin::kExplosionCache, out.explosionFrames);
    out.rangeSpot = BuildStrip(skin.Element(E::RangeSpot), c2, GameSkin::kSpotCache, out.rangeSpotFrames);

    // Earthquake idle image, always the last of the static tower images.
    {
        auto idle = std::make_shared<Surface>(c2, c2);
        idle->Clear(kTransparent);
        BlendOver(*idle, *base, 0, 0);
        // The idle image is pushed after all the earthquake frames, so it is the last static
        // tower. ReadSkinMetrics counts one more than the earthquake sides to match.
        std::unique_ptr<Surface> top = Render(skin.Element(E::Earthquake), c2, 1.0, 8.0);
        BlendOver(*idle, *top, 0, 0);
        out.staticTowers.push_back(std::make_unique<SpriteSheet>(std::move(idle)));
    }

    out.cage = Picture(skin.Element(E::Cage), c2);
    const std::pair<GameIcon, E> icons[] = {
        {GameIcon::Time, E::TimeIcon},     {GameIcon::Score, E::ScoreIcon},
        {GameIcon::Money, E::MoneyIcon},   {GameIcon::Life, E::LifeIcon},
        {GameIcon::Damage, E::DamageIcon}, {GameIcon::DamageArea, E::DamageAreaIcon},
        {GameIcon::Speed, E::SpeedIcon},   {GameIcon::LevelCount, E::LevelCountIcon},
    };
    // Each icon lands in its own GameIcon slot, one cell square, whatever the order of this list.
    for (const auto& [icon, element] : icons) out.icons[int(icon)] = Picture(skin.Element(element), c);

    // The radar and the slowdown marker share the 30-direction list. The slowdown frame count is
    // read back from the built strip as width over height.
    angles = GameSkin::Directions30();
    out.radar = BuildRotatedSpriteSheetWithBase(baseElement, skin.Element(E::Radar), FrameSize{c2, c2}, angles,
                                                SheetOptions{u"radar_tawer", 30000});
    out.slowdown = BuildRotatedSpriteSheet(skin.Element(E::SlowdownMarker), FrameSize{c2, c2}, angles,
                                           SheetOptions{u"slowdown_bullet", 30000});
    out.slowdownFrames = StripFrameCount(*out.slowdown);
    // Loaded() needs both a positive cell size and at least one creature sheet.
    out.cellSize = c;
}

} // namespace

namespace GameSkin {

// Adds π/12 twenty-four times, giving angles from 0 to 23π/12.
std::vector<double> Directions24()
{
    std::vector<double> angles;
    double sum = 0.0;
    for (int k = 0; k < 24; ++k) {
        angles.push_back(sum);
        sum += M_PI / 12.0;
    }
    return angles;
}

namespace {
std::vector<double> Steps(int count, int degrees)
{
    std::vector<double> angles;
    // The angle is the step in degrees times k, turned into radians. For example, in Directions36,
    // k 9 gives 90 degrees, which is π/2.
    for (int k = 0; k < count; ++k) angles.push_back(double(degrees * k) * M_PI * (1.0 / 180.0));
    return angles;
}
} // namespace

std::vector<double> Directions36() { return Steps(36, 10); }
std::vector<double> Directions72() { return Steps(72, 5); }
std::vector<double> Directions30() { return Steps(30, 12); }

// The skin is parsed and built into a separate set, and only then moved into sprites. A parse or
// build error therefore leaves sprites as it was. The return value is always 1.
int LoadText(std::string_view text, GameSprites& sprites, const SkinParams& params)
{
    TiXmlDocument document;
    ParseSkinText(text, document);
    const SkinDocument skin(document, params.cellSize);
    GameSprites built;
    Build(skin, built, params);
    sprites.TakePictures(std::move(built));
    return 1;
}

int Load(GameSprites& sprites, const SkinParams& params)
{
    return LoadText(ReadResourceText(kFileName), sprites, params);
}

} // namespace GameSkin

// Gives the same counts Build produces, without rendering. The explosion and spot counts are the
// numbers of child elements. The earthquake count includes the idle image. The fixed frame counts
// match the angle lists Build uses.
SkinMetrics ReadSkinMetrics(std::string_view text, int cellSize)
{
    TiXmlDocument document;
    ParseSkinText(text, document);
    const SkinDocument skin(document, cellSize);
    SkinMetrics m;
    m.explosionFrames = int(SkinDocument::Children(skin.Element(SkinElement::Explosion)).size());
    m.rangeSpotFrames = int(SkinDocument::Children(skin.Element(SkinElement::RangeSpot)).size());
    m.earthquakeImages = int(skin.EarthquakeSides().size()) + 1;
    m.airTowerFrames = 8;
    m.radarFrames = int(GameSkin::Directions30().size());
    m.slowdownMarkerFrames = m.radarFrames;
    m.bulletFrames = 36;
    m.creatureFrames = 24;
    m.rotatingTowerFrames = 72;
    // Creature sizes are copied only as far as the metrics array holds; any further kinds are
    // dropped.
    for (size_t i = 0; i < skin.CreatureSizes().size() && i < m.creatureFrameSize.size(); ++i)
        m.creatureFrameSize[i] = skin.CreatureSizes()[i];
    m.hiddenCreatureFrameSize = skin.HiddenCreatureSize();
    return m;
}

SkinMetrics ReadSkinMetricsFile(int cellSize) { return ReadSkinMetrics(ReadResourceText(GameSkin::kFileName), cellSize); }
