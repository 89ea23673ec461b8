// BMP reading and writing as single block copies of the pixel array.
#include "graphics/bmp_file.h"

#include <cstdint>
#include <cstring>
#include <iostream>

namespace {

// The 14-byte file header and the 40-byte info header together put the pixel array at byte 54.
constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kHeaders = 54;

// Little-endian, as BMP fields are; the string must already hold at+2 bytes, since it is written
// by index.
void Put16(std::string& out, std::size_t at, std::uint32_t v)
{
    out[at] = char(v & 0xFF);
    out[at + 1] = char((v >> 8) & 0xFF);
}

void Put32(std::string& out, std::size_t at, std::uint32_t v)
{
    Put16(out, at, v & 0xFFFF);
    Put16(out, at + 2, v >> 16);
}

// Each byte goes through uint8_t first so a char above 127 does not sign-extend into the upper
// bits.
std::uint32_t Get16(std::string_view in, std::size_t at)
{
    return std::uint32_t(std::uint8_t(in[at])) | std::uint32_t(std::uint8_t(in[at + 1])) << 8;
}

std::uint32_t Get32(std::string_view in, std::size_t at)
{
    return Get16(in, at) | Get16(in, at + 2) << 16;
}

// Fields not set here, such as compression at 30 and the palette counts, keep the zeros of the
// initial fill.
std::string EncodeHeaders(const Surface& surface)
{
    std::string out(kHeaders, '\0');
    auto pixelBytes = std::uint32_t(surface.ByteSize());
    out[0] = 'B';
    out[1] = 'M';
    // File size is headers plus pixels: 24 pixel bytes give 54 + 24 = 78.
    Put32(out, 2, std::uint32_t(kHeaders) + pixelBytes);
    Put32(out, 10, kHeaders);
    Put32(out, 14, 40);
    Put32(out, 18, std::uint32_t(surface.Width()));
    Put32(out, 22, std::uint32_t(surface.Height()));
    Put16(out, 26, 1);
    Put16(out, 28, 32);
    Put32(out, 34, pixelBytes);
    return out;
}

} // namespace

std::string EncodeBmp(const Surface& surface)
{
    std::string out = EncodeHeaders(surface);
    out.append(reinterpret_cast<const char*>(surface.Pixels()), surface.ByteSize());
    return out;
}

std::unique_ptr<Surface> DecodeBmp(std::string_view bytes)
{
    // Fourteen bytes are enough for the signature and the size field read next; the header fields
    // past them are read only after fileSize >= 54 and the byte count are checked.
    if (bytes.size() < kFileHeader || bytes[0] != 'B' || bytes[1] != 'M') return nullptr;
    std::uint32_t fileSize = Get32(bytes, 2);
    // Every field is checked against the bytes present before anything is copied.
    if (fileSize < kHeaders || bytes.size() < fileSize) return nullptr;
    // Only an uncompressed, single-plane, 32-bit file with the 40-byte header directly before the
    // pixels is accepted, which is the layout EncodeHeaders writes.
    if (Get32(bytes, 10) != kHeaders || Get32(bytes, 14) != 40 || Get16(bytes, 26) != 1 ||
        Get16(bytes, 28) != 32 || Get32(bytes, 30) != 0)
        return nullptr;
    auto width = std::int32_t(Get32(bytes, 18));
    auto height = std::int32_t(Get32(bytes, 22));
    if (width <= 0 || height <= 0 || width > Surface::kMaxSide || height > Surface::kMaxSide) return nullptr;
    // Computed in 64 bits so width*height*4 cannot wrap before it is compared with the file size.
    std::uint64_t pixelBytes = std::uint64_t(width) * std::uint64_t(height) * 4;
    if (kHeaders + pixelBytes > fileSize) return nullptr;

    auto surface = std::make_unique<Surface>(width, height);
    std::memcpy(surface->Pixels(), bytes.data() + kHeaders, surface->ByteSize());
    return surface;
}

int SaveBmp(StreamHandle stream, const Surface& surface)
{
    if (!stream) return 0;
    std::iostream& out = *stream;
    // Earlier error flags are cleared so the fail() check below reflects only these writes and the
    // flush.
    out.clear();
    std::string headers = EncodeHeaders(surface);
    out.write(headers.data(), std::streamsize(headers.size()));
    out.write(reinterpret_cast<const char*>(surface.Pixels()), std::streamsize(surface.ByteSize()));
    out.flush();
    bool ok = !out.fail();
    if (stream.UseCount() == 1) {
        // A settings stream reaches the disk at its last release; learn whether that worked.
        TakeSettingsWriteFailures();
        // The first Take call empties any earlier count, so a failure counted by the second can
        // only come from this Release.
        stream.Release();
        if (TakeSettingsWriteFailures() > 0) ok = false;
    }
    return ok ? 1 : 0;
}

int SaveBmpFile(StreamHandle stream, std::shared_ptr<Surface> surface)
{
    if (!surface) return 0;
    return SaveBmp(std::move(stream), *surface);
}

std::unique_ptr<Surface> LoadBmp(StreamHandle stream)
{
    if (!stream) return nullptr;
    // The rest of the stream is read whole before the handle is released, then decoded from
    // memory.
    const std::string bytes = ReadRest(*stream);
    stream.Release();
    return DecodeBmp(bytes);
}

std::shared_ptr<Surface> LoadBmpFile(StreamHandle stream)
{
    return std::shared_ptr<Surface>(LoadBmp(std::move(stream)));
}
