// Surfaces, images, scaling and the game's BMP layout.
#include "graphics/bmp_file.h"
#include "graphics/surface.h"

#include "graphics_test_support.h"

#include <cstring>
#include <sstream>

using namespace graphics_test;

namespace {

// Backs the BMP reader and writer with an in-memory binary stream, optionally preloaded with bytes
// to read.
StreamHandle MemoryStream(const std::string& bytes = {})
{
    return StreamHandle(new std::stringstream(bytes, std::ios::in | std::ios::out | std::ios::binary));
}

// Each byte gets i x 7 + 1 modulo 256 (byte 0 is 1, byte 1 is 8, byte 37 is 4), so swapped
// channels or flipped rows break the comparisons.
std::shared_ptr<Surface> Numbered(int w, int h)
{
    auto s = std::make_shared<Surface>(w, h);
    for (std::size_t i = 0; i < s->ByteSize(); ++i) s->Pixels()[i] = static_cast<unsigned char>(i * 7 + 1);
    return s;
}

// Copies four bytes in the host's byte order, which matches the file's little-endian header fields
// on little-endian hosts.
std::uint32_t Field32(const std::string& file, std::size_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, file.data() + at, 4);
    return v;
}

// Overwrites one header field, used below to build corrupted copies of a valid file.
void SetField32(std::string& file, std::size_t at, std::uint32_t v)
{
    std::memcpy(file.data() + at, &v, 4);
}

} // namespace

TEST(Surface, StoresTheTopRowFirstAndClearsByteForByte)
{
    Surface s(3, 2);
    s.Clear(ColorBytes(10, 20, 30, 40));
    // ColorBytes takes red, green, blue, alpha while memory holds blue first, so (10, 20, 30, 40)
    // reads back as 30, 20, 10, 40.
    EXPECT_EQ(PixelAt(s, 2, 1), (std::array<int, 4>{30, 20, 10, 40}));

    s.Base().copy_pixel(0, 1, agg::rgba8(1, 2, 3, 4));
    EXPECT_EQ(s.Pixels()[0], 3) << "row 1 is the top row of a 2-row surface and comes first in memory";
    // 3 pixels x 4 bytes = 12 bytes a row; the negative stride is what lets memory start with the
    // top row while y counts upward.
    EXPECT_EQ(s.Buffer().stride(), -12);
    const agg::rect_i& clip = s.Base().clip_box();
    EXPECT_EQ(clip.x1, 0);
    // The clip box spans the whole surface: x from 0, y up to height - 1 = 1.
    EXPECT_EQ(clip.y2, 1);
}

TEST(Surface, RefusesNegativeSizes)
{
    // A negative side and one past kMaxSide fail with different exception types, while a 0 x 0
    // surface is allowed and can be cleared.
    EXPECT_THROW(Surface(-1, 4), std::invalid_argument);
    EXPECT_THROW(Surface(Surface::kMaxSide + 1, 1), std::length_error);
    Surface empty(0, 0);
    empty.Clear(kTransparent);
    EXPECT_EQ(empty.ByteSize(), 0u);
}

// Until Restore the image has no working surface; Restore makes working share the source's
// surface, so dropping the source pointer does not free it.
TEST(Image, RestoreSharesTheSourceAndKeepsItAlive)
{
    std::weak_ptr<Surface> watch;
    Image image(std::make_shared<Surface>(4, 3));
    watch = image.Source();
    EXPECT_EQ(image.Width(), 4);
    EXPECT_EQ(image.Height(), 3);
    EXPECT_EQ(image.Working(), nullptr);
    image.Restore();
    EXPECT_EQ(image.Working(), image.Source());
    image.SetSource(nullptr);
    EXPECT_FALSE(watch.expired()) << "the working pointer still holds the surface";

    // A null source gives zero width and height and no working surface.
    Image empty(std::shared_ptr<Surface>{});
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.Height(), 0);
    EXPECT_EQ(empty.Source(), nullptr);
    EXPECT_EQ(empty.Working(), nullptr);
}

TEST(Bmp, ThreeByTwoSurfaceIsA78ByteFileWithTheTopRowFirst)
{
    auto surface = Numbered(3, 2);
    std::string file = EncodeBmp(*surface);
    // 14-byte file header + 40-byte info header + 3 x 2 x 4 = 24 pixel bytes = 78.
    ASSERT_EQ(file.size(), 78u);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(Field32(file, 2), 78u);
    EXPECT_EQ(Field32(file, 10), 54u);
    EXPECT_EQ(Field32(file, 14), 40u);
    EXPECT_EQ(Field32(file, 18), 3u);
    EXPECT_EQ(Field32(file, 22), 2u) << "height positive";
    EXPECT_EQ(file[26], 1);
    EXPECT_EQ(file[28], 32);
    // The image-size field holds the 24 pixel bytes.
    EXPECT_EQ(Field32(file, 34), 24u);
    // First 12 pixel bytes are the top row (y = 1), left to right.
    for (int x = 0; x < 3; ++x) {
        std::array<int, 4> p = PixelAt(*surface, x, 1);
        for (int c = 0; c < 4; ++c) EXPECT_EQ(static_cast<unsigned char>(file[54 + x * 4 + c]), p[c]);
    }
}

TEST(Bmp, SavedSurfaceReadsBackUnchanged)
{
    auto surface = Numbered(7, 5);
    StreamHandle stream = MemoryStream();
    StreamHandle keep = stream;
    // A second handle to the same stream is kept so it can be rewound and read back after saving.
    EXPECT_EQ(SaveBmp(stream, *surface), 1);
    keep->seekg(0);
    std::unique_ptr<Surface> back = LoadBmp(keep);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Width(), 7);
    EXPECT_EQ(back->Height(), 5);
    EXPECT_EQ(std::memcmp(back->Pixels(), surface->Pixels(), surface->ByteSize()), 0);
}

TEST(Bmp, SaveReportsTheResultOfTheWrite)
{
    auto surface = Numbered(2, 2);
    StreamHandle broken = MemoryStream();
    // A stream without a buffer fails every write, even after its state is reset.
    broken->rdbuf(nullptr);
    EXPECT_EQ(SaveBmp(broken, *surface), 0);
    EXPECT_EQ(SaveBmpFile(MemoryStream(), nullptr), 0);
    EXPECT_EQ(SaveBmpFile(MemoryStream(), surface), 1);
}

TEST(Bmp, SettingsFileIsWrittenAtReleaseAndAFailedWriteIsReported)
{
    TempFolder folder;
    auto surface = Numbered(4, 4);
    // The handle is released when SaveBmp returns, and the file must already be complete when it
    // is reopened read-only.
    EXPECT_EQ(SaveBmp(OpenSettingsFile(u"sheet.bmp"), *surface), 1);
    std::unique_ptr<Surface> back = LoadBmp(OpenSettingsFileReadOnly(u"sheet.bmp"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::memcmp(back->Pixels(), surface->Pixels(), surface->ByteSize()), 0);

    // A folder where the file should go makes the write-back fail.
    std::filesystem::create_directories(folder.Settings() / "blocked.bmp");
    // A directory at the file's path makes the write fail, and SaveBmp reports 0.
    EXPECT_EQ(SaveBmp(OpenSettingsFile(u"blocked.bmp"), *surface), 0);
}

// Each case changes one thing in a valid 78-byte file; both the byte decoder and the stream loader
// must return null.
TEST(Bmp, ReaderRefusesWhatDoesNotFit)
{
    const std::string good = EncodeBmp(*Numbered(3, 2));
    struct Case {
        const char* what;
        std::string bytes;
    };
    auto with32 = [&](std::size_t at, std::uint32_t v) {
        std::string b = good;
        SetField32(b, at, v);
        return b;
    };
    std::string notM = good;
    notM[1] = 'X';
    std::string bpp24 = good;
    bpp24[28] = 24;
    // For the width case, 0x40000001 pixels x 4 bytes is 0x1'0000'0004, which would wrap to 4 in
    // 32 bits; 0xFFFFFFFE read as a signed height is -2.
    const Case cases[] = {
        {"empty stream", ""},
        {"shorter than the file header", "BM\x4e\0\0"},
        {"second byte not M", notM},
        {"file shorter than its size field", good.substr(0, 77)},
        {"size field smaller than the pixels", with32(2, 77)},
        {"size field smaller than the headers", with32(2, 20)},
        {"zero width", with32(18, 0)},
        {"negative height", with32(22, 0xFFFFFFFEu)},
        {"width overflowing the byte count", with32(18, 0x40000001u)},
        {"huge height", with32(22, 0x7FFFFFFFu)},
        {"pixels not at offset 54", with32(10, 60)},
        {"not 32 bits per pixel", bpp24},
        {"compressed", with32(30, 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeBmp(c.bytes), nullptr) << c.what;
        EXPECT_EQ(LoadBmp(MemoryStream(c.bytes)), nullptr) << c.what;
    }
    EXPECT_NE(DecodeBmp(good), nullptr);
    // Bytes past the declared size are ignored, so the valid file with a tail still loads.
    EXPECT_NE(DecodeBmp(good + "trailing bytes"), nullptr);
    EXPECT_EQ(LoadBmp(StreamHandle()), nullptr);
    EXPECT_EQ(LoadBmpFile(MemoryStream("BM")), nullptr);
}

// The destination starts as 9s, and every pixel of a shrunk uniform source must come out exactly
// the source colour, so no sample can mix in anything from outside the source.
TEST(ScaleSurface, ShrinkingReadsOnlyInsideTheSource)
{
    Surface source(10, 10);
    source.Clear(ColorBytes(200, 100, 50, 255));
    Surface destination(5, 5);
    destination.Clear(ColorBytes(9, 9, 9, 9));
    ScaleSurface(source, destination);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(PixelAt(destination, x, y), (std::array<int, 4>{50, 100, 200, 255})) << x << "," << y;
}

// When enlarging, the centre keeps the source colour, while the corner's red channel falls between
// 1 and 200 because it is blended with an opaque, dark background.
TEST(ScaleSurface, GrowingBlendsTheEdgesWithNearBlack)
{
    Surface source(5, 5);
    source.Clear(ColorBytes(200, 200, 200, 255));
    Surface destination(10, 10);
    ScaleSurface(source, destination);
    std::array<int, 4> corner = PixelAt(destination, 0, 0);
    std::array<int, 4> centre = PixelAt(destination, 5, 5);
    EXPECT_EQ(centre, (std::array<int, 4>{200, 200, 200, 255}));
    EXPECT_LT(corner[2], 200);
    EXPECT_GT(corner[2], 1);
    EXPECT_EQ(corner[3], 255) << "the background is opaque";
}
