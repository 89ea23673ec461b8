// Loading the game skin: validity, sizes and layouts of the pictures, caches, the loader thread and
// the skin counts handed to the simulation.
#include "board_test_support.h"

#include "game/drawing/game_skin.h"
#include "game/drawing/sheet_frames.h"
#include "game/drawing/skin_loader.h"
#include "graphics/bmp_file.h"

#include <atomic>
#include <stdexcept>

using board_test::SkinText;

namespace {

// Builds sprites from skin text at cell size c, with the second SkinParams field zero. A SkinError
// is not caught here, so callers use it only on text that is expected to load.
GameSprites LoadText(const std::string& text, int c)
{
    GameSprites sprites;
    GameSkin::LoadText(text, sprites, SkinParams{c, 0});
    return sprites;
}

// Both loaders must refuse the text. LoadText must throw SkinError with the fixed message, and the
// headless ReadSkinMetrics must throw too. If LoadText returns instead, the test is marked failed
// and the later checks still run.
void ExpectSkinError(const std::string& text, int c = 8)
{
    GameSprites sprites;
    try {
        GameSkin::LoadText(text, sprites, SkinParams{c, 0});
        ADD_FAILURE() << "the skin loaded";
    } catch (const SkinError& e) {
        EXPECT_STREQ(e.what(), "wrong game skin data file!");
    }
    // This is checked after the catch, so a refused skin must not leave half-built creature sheets
    // in the sprites.
    EXPECT_TRUE(sprites.creatures.empty());
    EXPECT_THROW(ReadSkinMetrics(text, c), SkinError);
}

// Compares every count field and the frame size of each of the 8 creature kinds, with both flag
// values, at cell size c.
void ExpectSameMetrics(const SkinMetrics& a, const SkinMetrics& b, int c)
{
    EXPECT_EQ(a.explosionFrames, b.explosionFrames);
    EXPECT_EQ(a.rangeSpotFrames, b.rangeSpotFrames);
    EXPECT_EQ(a.earthquakeImages, b.earthquakeImages);
    EXPECT_EQ(a.airTowerFrames, b.airTowerFrames);
    EXPECT_EQ(a.radarFrames, b.radarFrames);
    EXPECT_EQ(a.slowdownMarkerFrames, b.slowdownMarkerFrames);
    EXPECT_EQ(a.bulletFrames, b.bulletFrames);
    EXPECT_EQ(a.creatureFrames, b.creatureFrames);
    EXPECT_EQ(a.rotatingTowerFrames, b.rotatingTowerFrames);
    for (int kind = 0; kind < 8; ++kind) {
        EXPECT_EQ(a.CreatureFrameSize(kind, true, c), b.CreatureFrameSize(kind, true, c)) << "kind " << kind;
        EXPECT_EQ(a.CreatureFrameSize(kind, false, c), b.CreatureFrameSize(kind, false, c));
    }
}

class GameSkinTest : public ::testing::Test {
protected:
    // Each test gets its own folder with the board's resources copied in, so caches written by one
    // test cannot reach the next.
    void SetUp() override { board_test::CopyBoardResources(app); }

    test_support::TempFolder app;
};

TEST_F(GameSkinTest, OurSkinBuildsEveryPictureWithTheSizesTheBoardNeeds)
{
    GameSprites s;
    // The sizes below follow from cell size 20 and the second parameter 24. Creature sheets are 20
    // high and 480 wide, creature icons are 24 wide with the hidden creature's 22, and static
    // towers run from 6 * 20 = 120 down to 40.
    ASSERT_EQ(GameSkin::Load(s, SkinParams{20, 24}), 1);
    ASSERT_EQ(s.creatures.size(), 8u);
    ASSERT_EQ(s.creatureIcons.size(), 9u); // the hidden creature's icon last
    EXPECT_EQ(s.creatureIcons.front()->Width(), 24);
    EXPECT_EQ(s.creatureIcons.back()->Width(), 22);
    for (const SheetPtr& sheet : s.creatures) {
        EXPECT_EQ(sheet->Height(), 20);
        EXPECT_EQ(sheet->Width(), 24 * 20);
    }
    ASSERT_EQ(s.rotatingTowers.size(), 4u);
    for (const SheetPtr& sheet : s.rotatingTowers) {
        // 72 tower frames of 2 * 20 = 40 pixels fit 512 / 40 = 12 to a row. That gives 6 rows, so
        // the sheet is 12 * 40 = 480 wide and 6 * 40 = 240 high.
        EXPECT_EQ(sheet->FramesPerRow(), 12);
        EXPECT_EQ(sheet->Rows(), 6);
        EXPECT_EQ(sheet->FrameCount(), 72);
        EXPECT_EQ(sheet->Width(), 480);
        EXPECT_EQ(sheet->Height(), 240);
    }
    // 30 radar frames of 40 pixels side by side give 1200.
    EXPECT_EQ(s.radar->Width(), 1200);
    EXPECT_EQ(s.radar->Height(), 40);
    EXPECT_EQ(s.radar->FrameCount(), 30);
    ASSERT_EQ(s.bullets.size(), 4u);
    EXPECT_EQ(s.bullets[0]->Width(), 36 * 20);
    EXPECT_EQ(s.airTower->Width(), 320);
    EXPECT_EQ(s.airTower->Height(), 40);
    std::vector<int> sides;
    for (const SheetPtr& image : s.staticTowers) sides.push_back(image->Width());
    EXPECT_EQ(sides, (std::vector<int>{120, 110, 100, 90, 40}));
    // Explosion frames are 3 * 20 = 60 pixels, and there are 8 of them in the shipped skin.
    EXPECT_EQ(s.explosion->Width(), 8 * 60);
    EXPECT_EQ(s.explosionFrames, 8);
    EXPECT_EQ(s.rangeSpot->Width(), 6 * 40);
    EXPECT_EQ(s.rangeSpotFrames, 6);
    EXPECT_EQ(s.slowdownFrames, 30);
    EXPECT_EQ(s.cage->Width(), 40);
    for (const SheetPtr& icon : s.icons) EXPECT_EQ(icon->Width(), 20);

    // Nothing is drawable before the interface thread restores the pictures.
    EXPECT_FALSE(s.creatures[0]->Working());
    // RestoreAll is what makes the loaded sheets drawable; Working stays false until it runs.
    s.RestoreAll();
    EXPECT_TRUE(s.creatures[0]->Working());
    EXPECT_TRUE(s.icons[int(GameIcon::LevelCount)]->Working());
}

// The headless count, the loaded skin and the record the simulation starts with all agree.
TEST_F(GameSkinTest, SkinCountsOfOurSkinMatchTheLoadedPicturesAndTheDefaults)
{
    // At each cell size, the loaded skin, the headless count from the skin file and a default
    // SkinMetrics must agree. The defaults the simulation starts with therefore describe the
    // shipped skin.
    for (int c : {9, 17}) {
        GameSprites s;
        GameSkin::Load(s, SkinParams{c, 0});
        const SkinMetrics loaded = s.Metrics();
        ExpectSameMetrics(loaded, ReadSkinMetricsFile(c), c);
        ExpectSameMetrics(loaded, SkinMetrics{}, c);
    }
}

// Frames of every sheet at the smallest, the benchmark's and the largest cell sizes.
TEST_F(GameSkinTest, SheetLayoutsFollowTheCellSize)
{
    for (int c : {9, 17, 31}) {
        // Clears settings so each cell size starts without whatever the previous size's load left
        // there.
        app.ClearSettings();
        GameSprites s;
        GameSkin::Load(s, SkinParams{c, 0});
        // Frames per row is 512 / (2c). That is 28 at c = 9, 15 at c = 17 (34-pixel frames) and 8
        // at c = 31 (62-pixel frames).
        const SheetLayout tower = ComputeSheetLayout({2 * c, 2 * c}, 72, 512);
        EXPECT_EQ(s.rotatingTowers[0]->Width(), tower.width) << c;
        EXPECT_EQ(s.rotatingTowers[0]->Height(), tower.height) << c;
        EXPECT_EQ(s.rotatingTowers[0]->FramesPerRow(), 512 / (2 * c)) << c;
        EXPECT_EQ(SheetFrameSide(*s.rotatingTowers[0]), 2 * c);
        EXPECT_EQ(SheetFrameSide(*s.creatures[0]), c);
        EXPECT_EQ(SheetFrameSide(*s.radar), 2 * c);
        // Strip frame counts stay the same at every cell size; only the frame side scales with c.
        EXPECT_EQ(StripFrameCount(*s.radar), 30);
        EXPECT_EQ(StripFrameCount(*s.bullets[3]), 36);
        EXPECT_EQ(s.explosion->Height(), 3 * c);
        EXPECT_EQ(s.staticTowers.front()->Width(), 6 * c);
    }
}

TEST_F(GameSkinTest, ARequiredElementMissingIsRefusedAndAnExtraOneIgnored)
{
    SkinText skin;
    // Leaving out the speed icon element alone is enough for the whole skin to be refused.
    skin.present[int(SkinElement::SpeedIcon)] = false;
    ExpectSkinError(skin.Text());

    SkinText extra;
    // An unknown element is ignored, and the skin still yields its 8 creature sheets.
    extra.extra = "<decoration><rect x=\"0\" y=\"0\" width=\"1\" height=\"1\"/></decoration>";
    EXPECT_EQ(LoadText(extra.Text(), 8).creatures.size(), 8u);
    // A root with no children and text that is not XML fail with the same SkinError as a missing
    // element.
    ExpectSkinError("<skin/>");
    ExpectSkinError("not xml at all");
}

TEST_F(GameSkinTest, ASkinThatIsNotUtf8IsRefused)
{
    SkinText skin;
    // A lone 0xC3 lead byte with no continuation byte is not valid UTF-8, even though it sits in
    // an element the loader otherwise ignores.
    skin.extra = "<decoration>\xC3</decoration>";
    ExpectSkinError(skin.Text());
}

TEST_F(GameSkinTest, ScaleOnACreatureChildSizesThatCreatureOnly)
{
    SkinText skin;
    // Only the first creature is wrapped in scale 0.5. The appended spaces are whitespace between
    // elements, and seven unscaled groups follow.
    skin.bodies[int(SkinElement::Creatures)] =
        "<g scale=\"0.5\"><rect x=\"0\" y=\"0\" width=\"1\" height=\"1\"/></g>" +
        std::string(7 * 1, ' ');
    for (int i = 0; i < 7; ++i) skin.bodies[int(SkinElement::Creatures)] += "<g><rect x=\"0\" y=\"0\" width=\"1\" height=\"1\"/></g>";
    GameSprites s = LoadText(skin.Text(), 20);
    // At cell 20, scale 0.5 gives a 10-pixel sheet, while the unscaled second creature keeps the
    // full 20.
    EXPECT_EQ(s.creatures[0]->Height(), 10);
    EXPECT_EQ(s.creatures[1]->Height(), 20);
    const SkinMetrics m = s.Metrics();
    EXPECT_EQ(m.CreatureFrameSize(0, true, 20), 10);
    // The headless count applies the same per-creature scale as the full load.
    EXPECT_EQ(ReadSkinMetrics(skin.Text(), 20).CreatureFrameSize(0, true, 20), 10);
}

// Values that would leave a sheet without frames, an explosion that never ends or a strip without a
// frame to show are refused like a missing element.
TEST_F(GameSkinTest, ValuesThatCannotBeDrawnAreRefused)
{
    const std::string one = "<g><rect x=\"0\" y=\"0\" width=\"1\" height=\"1\"/></g>";
    struct Case {
        SkinElement element;
        std::string body;
    };
    // Each case replaces one element's body: an explosion with one picture or none, a range spot
    // with none, three bullets, or one rotating tower. Every case must be refused.
    const Case cases[] = {
        {SkinElement::Explosion, one},
        {SkinElement::Explosion, ""},
        {SkinElement::RangeSpot, ""},
        {SkinElement::Bullets, one + one + one},
        {SkinElement::RotatingTowers, one},
    };
    for (const Case& c : cases) {
        SkinText skin;
        skin.bodies[int(c.element)] = c.body;
        SCOPED_TRACE(kSkinElementNames[int(c.element)]);
        ExpectSkinError(skin.Text());
    }
    // Zero, negative, non-numeric, NaN and very small scales are all refused.
    for (const char* scale : {"0", "-1", "abc", "nan", "0.01"}) {
        SkinText skin;
        // one.substr(3) drops the leading "<g>", so the scaled group takes its place. The three
        // added groups make four bullet pictures, so only the scale is at fault.
        skin.bodies[int(SkinElement::Bullets)] = "<g scale=\"" + std::string(scale) + "\">" + one.substr(3);
        skin.bodies[int(SkinElement::Bullets)] += one + one + one;
        SCOPED_TRACE(scale);
        ExpectSkinError(skin.Text());
    }
    SkinText hidden;
    hidden.extra = "";
    std::string text = hidden.Text();
    // Replaces the 20 characters of "<unvisible_creature>" with the same tag carrying scale -2, so
    // a bad scale on the hidden creature is refused as well.
    text.replace(text.find("<unvisible_creature>"), 20, "<unvisible_creature scale=\"-2\">");
    ExpectSkinError(text);
    // So many earthquake pictures that the later ones would have no size.
    SkinText quakes;
    quakes.bodies[int(SkinElement::Earthquake)].clear();
    // Thirteen earthquake pictures are refused, as the comment above explains.
    for (int i = 0; i < 13; ++i) quakes.bodies[int(SkinElement::Earthquake)] += one;
    ExpectSkinError(quakes.Text());
}

TEST_F(GameSkinTest, BoardFilesWhereCreaturesGoAndTheLaterOneWins)
{
    SkinText skin;
    std::string text = skin.Text();
    // A "board" of one creature picture before "creatures": the later element supplies the pictures.
    text.insert(text.find("<creatures>"), "<board><g><rect x=\"0\" y=\"0\" width=\"1\" height=\"1\"/></g></board>");
    EXPECT_EQ(LoadText(text, 8).creatures.size(), 8u);
    SkinText without;
    without.present[int(SkinElement::Creatures)] = false;
    std::string boardOnly = without.Text();
    // Adding 6, the length of "<skin>", puts the board element first inside the root. With no
    // creatures element, the board's 8 groups become the creature pictures.
    boardOnly.insert(boardOnly.find("<skin>") + 6, "<board>" + skin.bodies[int(SkinElement::Creatures)] + "</board>");
    EXPECT_EQ(LoadText(boardOnly, 8).creatures.size(), 8u);
}

TEST_F(GameSkinTest, AStripCacheOfAnotherSizeIsRewrittenAndOneOfTheRightSizeUsed)
{
    SkinText skin;
    const int c = 8;
    // Left from another cell size.
    {
        // The cache holds a 5-frame explosion strip for cell 10, 30 high and 150 wide. The load at
        // cell 8 expects 24 by 120.
        Surface stale(3 * 10 * 5, 3 * 10);
        stale.Clear(agg::rgba8(1, 2, 3, 255));
        SaveBmp(OpenSettingsFile(GameSkin::kExplosionCache), stale);
    }
    GameSprites first = LoadText(skin.Text(), c);
    // The mismatched cache is not used. The strip is rebuilt at 3 * 8 * 5 = 120 by 24, and the
    // rebuilt strip is written back over the stale file.
    EXPECT_EQ(first.explosion->Width(), 3 * c * 5);
    std::shared_ptr<Surface> rewritten = LoadBmpFile(OpenSettingsFileReadOnly(GameSkin::kExplosionCache));
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(rewritten->Width(), 3 * c * 5);
    EXPECT_EQ(rewritten->Height(), 3 * c);

    // The right size is taken whatever it shows.
    {
        // A cache of exactly 120 by 24 is taken as it is, even though it is a flat colour and not
        // what the skin draws.
        Surface marked(3 * c * 5, 3 * c);
        marked.Clear(agg::rgba8(9, 8, 7, 255));
        SaveBmp(OpenSettingsFile(GameSkin::kExplosionCache), marked);
    }
    GameSprites second = LoadText(skin.Text(), c);
    // 120 pixels of 24-pixel frames gives the 5 frames the skin text describes.
    EXPECT_EQ(second.explosionFrames, 5);
    // PixelAt reports the cleared colour with its first and third channels swapped; the check
    // shows the cached pixels are the ones being shown.
    EXPECT_EQ(board_test::PixelAt(*second.explosion->Source(), 4, 4), (std::array<int, 4>{7, 8, 9, 255}));
}

TEST(SkinLoaderThreadTest, SuccessEndsWith555AndHandsOverThePictures)
{
    // The work function replaces the real load. It runs on the loader thread against the loader's
    // own sprites, and those are then taken out with TakeSprites.
    SkinLoaderThread loader(SkinParams{8, 0}, [](GameSprites& s) {
        s.cellSize = 8;
        return SkinLoaderThread::kSuccessCode;
    });
    // The thread is created suspended, so the exit code stays at kStillActive until Resume.
    EXPECT_EQ(loader.ExitCode(), SkinLoaderThread::kStillActive); // made suspended
    loader.Resume();
    ASSERT_TRUE(loader.WaitFor(std::chrono::seconds(30)));
    EXPECT_EQ(loader.ExitCode(), SkinLoaderThread::kSuccessCode);
    EXPECT_EQ(loader.TakeSprites().cellSize, 8);
}

TEST(SkinLoaderThreadTest, AnExceptionOnTheThreadIsCaughtAndReported)
{
    struct Case {
        SkinLoaderThread::Work work;
        std::string text;
    };
    // A SkinError, any other std exception and a throw of a non-exception are all caught on the
    // thread. Each gives the failure code and a message: the exception's own text, or a fixed text
    // for the non-exception. The sprites come back untouched, with cellSize still 0.
    const Case cases[] = {
        {[](GameSprites&) -> int { throw SkinError(); }, "wrong game skin data file!"},
        {[](GameSprites&) -> int { throw std::runtime_error("Missing resourrce!"); }, "Missing resourrce!"},
        {[](GameSprites&) -> int { throw 42; }, "Not enough memory or unknown error!"},
    };
    for (const Case& c : cases) {
        SkinLoaderThread loader(SkinParams{8, 0}, c.work);
        loader.Resume();
        ASSERT_TRUE(loader.WaitFor(std::chrono::seconds(30)));
        EXPECT_EQ(loader.ExitCode(), SkinLoaderThread::kFailureCode);
        EXPECT_EQ(loader.Error(), c.text);
        EXPECT_EQ(loader.TakeSprites().cellSize, 0);
    }
}

TEST(SkinLoaderThreadTest, AWaitEndsAtItsLimitWhileTheLoaderStillRuns)
{
    std::atomic<bool> release{false};
    // The work spins until release is set, so the thread is certainly still running during the
    // short wait.
    SkinLoaderThread loader(SkinParams{8, 0}, [&release](GameSprites&) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return SkinLoaderThread::kSuccessCode;
    });
    loader.Resume();
    // A wait that times out returns false and leaves the thread running, with kStillActive as its
    // exit code.
    EXPECT_FALSE(loader.WaitFor(std::chrono::milliseconds(20)));
    EXPECT_EQ(loader.ExitCode(), SkinLoaderThread::kStillActive);
    // Releasing the work lets the thread finish before the loader leaves scope.
    release = true;
    EXPECT_TRUE(loader.WaitFor(std::chrono::seconds(30)));
}

TEST_F(GameSkinTest, BlockingLoadReportsABadSkinAndInstallsAGoodOne)
{
    SkinText broken;
    broken.present[int(SkinElement::SpeedIcon)] = false;
    // The broken skin is written into the test folder's resources, where LoadSkinBlocking reads
    // game_skin.xml from.
    app.WriteResource("game_skin.xml", broken.Text());
    try {
        LoadSkinBlocking(SkinParams{8, 0});
        ADD_FAILURE() << "loaded";
    } catch (const TextException& e) {
        EXPECT_STREQ(e.what(), "wrong game skin data file!");
    }

    SkinText skin;
    app.WriteResource("game_skin.xml", skin.Text());
    // On success the skin goes into the global GameSprites, already restored and drawable, and the
    // skin's counts become the current metrics.
    LoadSkinBlocking(SkinParams{8, 0});
    GameSprites& sprites = GameSprites::Instance();
    EXPECT_TRUE(sprites.Loaded());
    EXPECT_TRUE(sprites.creatures[0]->Working());
    EXPECT_EQ(CurrentSkinMetrics().explosionFrames, 5);
    EXPECT_EQ(CurrentSkinMetrics().earthquakeImages, 4);
    // Frees the global sprites and restores the default metrics, so later tests do not see this
    // skin.
    sprites.FreeAll();
    SetSkinMetrics(SkinMetrics{});
    EXPECT_FALSE(sprites.Loaded());
}

} // namespace
