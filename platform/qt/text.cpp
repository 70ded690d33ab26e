// The fixed-pitch text rasteriser: each character is drawn once, without antialiasing, into a
// one-byte mask of its cell and cached; drawing a text copies the masks' set pixels.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <unordered_map>
#include <vector>

#include "platform/text.h"

namespace {
struct Glyph {
    int cells;                   // 1, or 2 for wide characters
    std::vector<uint8_t> mask;   // cells × width by height, 1 where the glyph sets a pixel
};
}  // namespace

struct TextFont {
    QFont font;
    int width;
    int height;
    int baseline;
    std::unordered_map<char32_t, Glyph> glyphs;
};

TextFont* TextFont_Create(const char* face, int width, int height)
{
    if (width <= 0 || height <= 0) return nullptr;
    auto* f = new TextFont{};
    f->width = width;
    f->height = height;
    QStringList families;
    if (face && *face) families << QString::fromUtf8(face);
    families << QStringLiteral("DejaVu Sans Mono") << QStringLiteral("IPAGothic") << QStringLiteral("monospace");
    f->font.setFamilies(families);
    f->font.setStyleHint(QFont::TypeWriter);
    f->font.setFixedPitch(true);
    f->font.setWeight(QFont::Normal);
    f->font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    f->font.setHintingPreference(QFont::PreferFullHinting);
    // The largest pixel size whose line fits the cell height and whose advance fits the width.
    int size = height;
    for (; size > 4; size--) {
        f->font.setPixelSize(size);
        QFontMetrics m(f->font);
        if (m.height() <= height && m.horizontalAdvance(QLatin1Char('M')) <= width) break;
    }
    f->font.setPixelSize(size);
    QFontMetrics m(f->font);
    f->baseline = (height - m.height()) / 2 + m.ascent();
    return f;
}

void TextFont_Delete(TextFont* font)
{
    delete font;
}

static const Glyph& GlyphOf(TextFont* f, char32_t code)
{
    auto it = f->glyphs.find(code);
    if (it != f->glyphs.end()) return it->second;
    QString s = QString::fromUcs4(&code, 1);
    QFontMetrics m(f->font);
    Glyph g;
    g.cells = (code >= 0x80 && m.horizontalAdvance(s) > f->width + f->width / 2) ? 2 : 1;
    int w = g.cells * f->width;
    QImage image(w, f->height, QImage::Format_Grayscale8);
    image.fill(0);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setFont(f->font);
        painter.setPen(Qt::white);
        painter.setClipRect(0, 0, w, f->height);
        painter.drawText(0, f->baseline, s);
    }
    g.mask.resize(static_cast<size_t>(w) * static_cast<size_t>(f->height));
    for (int y = 0; y < f->height; y++) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < w; x++) g.mask[static_cast<size_t>(y * w + x)] = row[x] >= 128 ? 1 : 0;
    }
    return f->glyphs.emplace(code, std::move(g)).first->second;
}

// Decodes one UTF-8 character; invalid bytes come out as U+FFFD one byte at a time.
static char32_t NextCode(const unsigned char** p)
{
    const unsigned char* s = *p;
    char32_t c = s[0];
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) {
        (*p)++;
        return 0xFFFD;
    }
    if (extra > 0) c &= 0x3Fu >> extra;
    for (int i = 1; i <= extra; i++) {
        if ((s[i] & 0xC0) != 0x80) {
            (*p)++;
            return 0xFFFD;
        }
        c = (c << 6) | (s[i] & 0x3Fu);
    }
    *p += extra + 1;
    return c;
}

int Text_Draw(const TextFont* font, uint32_t* pixels, int width, int height, int stride, int x, int y,
              const char* text, uint32_t pixel)
{
    if (!font || !pixels || !text) return 0;
    // The cache grows on first use of a character; drawing is otherwise read-only.
    auto* f = const_cast<TextFont*>(font);
    int pen = x;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        char32_t code = NextCode(&p);
        const Glyph& g = GlyphOf(f, code);
        int w = g.cells * f->width;
        for (int gy = 0; gy < f->height; gy++) {
            int py = y + gy;
            if (py < 0 || py >= height) continue;
            uint32_t* row = pixels + static_cast<ptrdiff_t>(py) * stride;
            const uint8_t* mask = g.mask.data() + static_cast<size_t>(gy * w);
            for (int gx = 0; gx < w; gx++) {
                int px = pen + gx;
                if (mask[gx] && px >= 0 && px < width) row[px] = pixel;
            }
        }
        pen += w;
    }
    return pen - x;
}
