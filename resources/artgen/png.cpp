/*
 * Turns a canvas into the bytes of a PNG file in memory. The pixels are first flattened to RGBA
 * rows, then wrapped in a zlib stream without compression, and finally written as header, data and
 * end chunks, each closed by its own checksum. Nothing is written to disk; the caller receives the
 * bytes.
 */
#include "resources/artgen/art.h"

#include <array>
#include <cstddef>
#include <cstdint>

// PNG needs a zlib stream; stored (uncompressed) deflate blocks keep the encoder tiny, and icons
// are small enough that the size does not matter.
static const std::array<uint32_t, 256>& CrcTable()
{
    // Built on the first call and reused for every later byte.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; n++) {
            uint32_t c = n;
            for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

static void PutBe32(std::vector<unsigned char>* out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<unsigned char>((value >> shift) & 255));
}

// The type must have four characters. The checksum covers type and data but not the length, so
// `start` is taken after the length has been written.
static void PutChunk(std::vector<unsigned char>* out, const char* type, const std::vector<unsigned char>& data)
{
    PutBe32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data.begin(), data.end());
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = start; i < out->size(); i++) crc = CrcTable()[(crc ^ (*out)[i]) & 255] ^ (crc >> 8);
    PutBe32(out, crc ^ 0xFFFFFFFFu);
}

std::vector<unsigned char> Png_Encode(const Canvas& canvas)
{
    // Filter byte 0 before each row; the key colour becomes fully transparent.
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<size_t>(canvas.height) * (static_cast<size_t>(canvas.width) * 4 + 1));
    for (int y = 0; y < canvas.height; y++) {
        raw.push_back(0);
        for (int x = 0; x < canvas.width; x++) {
            Color c = Canvas_Get(&canvas, x, y);
            raw.push_back(static_cast<unsigned char>((c >> 16) & 255));
            raw.push_back(static_cast<unsigned char>((c >> 8) & 255));
            raw.push_back(static_cast<unsigned char>(c & 255));
            raw.push_back(c == KEY ? 0 : 255);
        }
    }
    std::vector<unsigned char> zlib = {0x78, 0x01};
    size_t done = 0;
    do {
        // A stored block holds at most 65535 bytes, as its length field has 16 bits. A 256 × 256
        // icon has 256 * 1025 = 262400 raw bytes, which makes four full blocks and a last one of
        // 260.
        const size_t block = raw.size() - done < 65535 ? raw.size() - done : 65535;
        const bool last = done + block == raw.size();
        zlib.push_back(last ? 1 : 0);
        zlib.push_back(static_cast<unsigned char>(block & 255));
        zlib.push_back(static_cast<unsigned char>(block >> 8));
        // The length is repeated with its bits inverted, low byte first, unlike the big-endian
        // numbers elsewhere in the file.
        zlib.push_back(static_cast<unsigned char>(~block & 255));
        zlib.push_back(static_cast<unsigned char>((~block >> 8) & 255));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(done),
                    raw.begin() + static_cast<std::ptrdiff_t>(done + block));
        done += block;
    } while (done < raw.size());
    // Adler-32 over the raw bytes, not over the blocks. Reducing at each step keeps both sums
    // below 65521, so b fits in the upper 16 bits.
    uint32_t a = 1, b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBe32(&zlib, (b << 16) | a);

    std::vector<unsigned char> header;
    PutBe32(&header, static_cast<uint32_t>(canvas.width));
    PutBe32(&header, static_cast<uint32_t>(canvas.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace

    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(&out, "IHDR", header);
    PutChunk(&out, "IDAT", zlib);
    PutChunk(&out, "IEND", {});
    return out;
}
