// Image decoding through the toolkit's readers (BMP and PNG are built in).
#include <QImage>

#include "platform/image.h"

// Turns an encoded image held in memory into one packed, top-down array of 0x00RRGGBB values,
// width times height long.
bool Image_Decode(const unsigned char* data, size_t size, std::vector<uint32_t>* pixels, int* width,
                  int* height)
{
    if (!data || size == 0 || !pixels || size > 0x7FFFFFFF) return false;
    // fromData takes an int length, hence the 0x7FFFFFFF limit above.
    QImage image = QImage::fromData(data, static_cast<int>(size));
    if (image.isNull()) return false;
    image = image.convertToFormat(QImage::Format_ARGB32);
    *width = image.width();
    *height = image.height();
    pixels->resize(static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()));
    for (int y = 0; y < image.height(); y++) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        uint32_t* out = pixels->data() + static_cast<size_t>(y) * static_cast<size_t>(image.width());
        // Alpha only decides between colour and zero: 0x80FF0000 becomes 0x00FF0000, while
        // 0x00FF0000 becomes 0.
        for (int x = 0; x < image.width(); x++) out[x] = (row[x] >> 24) == 0 ? 0 : (row[x] & 0x00FFFFFFu);
    }
    return true;
}
