// A small PNG writer: signature, IHDR, one IDAT of stored deflate blocks, IEND.
#include "graphics/png_file.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// CRC-32 through a lookup table built once, on the first call. It covers the bytes from index from
// to the end, so a chunk's CRC leaves out the length written before it.
std::uint32_t Crc32(const std::string& bytes, std::size_t from)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i) crc = table[(crc ^ std::uint8_t(bytes[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void PutBig32(std::string& out, std::uint32_t v)
{
    out.push_back(char(v >> 24));
    out.push_back(char(v >> 16));
    out.push_back(char(v >> 8));
    out.push_back(char(v));
}

// start is taken after the length, so the CRC covers type and data only. Empty data, as for IEND,
// gives length 0 and a CRC of the type alone.
void Chunk(std::string& out, const char* type, const std::string& data)
{
    PutBig32(out, std::uint32_t(data.size()));
    std::size_t start = out.size();
    out.append(type, 4);
    out += data;
    PutBig32(out, Crc32(out, start));
}

std::uint8_t Unpremultiply(std::uint8_t c, std::uint8_t a)
{
    if (a == 0) return 0;
    // Rounds to the nearest value and caps at 255: c 64 with a 128 gives (16320 + 64) / 128 = 128.
    return std::uint8_t(std::min(255u, (unsigned(c) * 255u + a / 2u) / a));
}

} // namespace

std::string EncodePng(const Surface& surface)
{
    int w = surface.Width();
    int h = surface.Height();
    std::string raw;
    raw.reserve(std::size_t(h) * (std::size_t(w) * 4 + 1));
    // The surface's memory already holds the top row first.
    const unsigned char* p = surface.Pixels();
    for (int row = 0; row < h; ++row) {
        // Each row opens with filter byte 0 and then w pixels, so a 2 x 1 surface gives 9 raw
        // bytes.
        raw.push_back(0);
        for (int x = 0; x < w; ++x, p += 4) {
            std::uint8_t a = p[3];
            // The source bytes are B, G, R, A and are written out as R, G, B, A.
            raw.push_back(char(Unpremultiply(p[2], a)));
            raw.push_back(char(Unpremultiply(p[1], a)));
            raw.push_back(char(Unpremultiply(p[0], a)));
            raw.push_back(char(a));
        }
    }

    std::string zlib{"\x78\x01", 2};
    std::size_t pos = 0;
    // Runs at least once, so an empty raw string still gives one final stored block of length 0.
    do {
        std::size_t len = std::min<std::size_t>(65535, raw.size() - pos);
        bool last = pos + len == raw.size();
        // Only the block that ends the data carries the final flag. LEN and then its ones'
        // complement follow, low byte first.
        zlib.push_back(last ? 1 : 0);
        zlib.push_back(char(len & 0xFF));
        zlib.push_back(char(len >> 8));
        zlib.push_back(char(~len & 0xFF));
        zlib.push_back(char((~len >> 8) & 0xFF));
        zlib.append(raw, pos, len);
        pos += len;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed bytes, written big-endian at the end of the zlib stream.
    std::uint32_t s1 = 1;
    std::uint32_t s2 = 0;
    for (unsigned char c : raw) {
        s1 = (s1 + c) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    PutBig32(zlib, (s2 << 16) | s1);

    std::string header;
    PutBig32(header, std::uint32_t(w));
    PutBig32(header, std::uint32_t(h));
    header += std::string{"\x08\x06\x00\x00\x00", 5};

    std::string out{"\x89PNG\r\n\x1a\n", 8};
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", zlib);
    Chunk(out, "IEND", std::string());
    return out;
}
