/*
 * Draws sprites, fills and tiles by writing pixels straight into the memory of surfaces. Callers
 * give logical pixels, which are multiplied by the magnification before the inner loops, BlitKeyed
 * and FillInside, work in device pixels. Single draws look up their surfaces and clip on every
 * call, while the batch functions do the lookup once and clip in logical pixels before scaling.
 * Clipping has to come before the inner loops, as their pointer arithmetic relies on rectangles
 * that lie inside the surface.
 */
#include "framework/draw.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/surface.h"
#include "framework/surface_local.h"

// Copies the source rectangle (device pixels) to (dx, dy) of `dest`, skipping key pixels, after
// clipping both rectangles to their surfaces.
static void BlitKeyed(Surface* dest, int dx, int dy, const Surface* source, Rect s)
{
    // Cutting the source's near edge moves the destination by the same amount, so the remaining
    // pixels keep their place: s.left −3 with dx 10 becomes s.left 0 with dx 13.
    if (s.left < 0) { dx -= s.left; s.left = 0; }
    if (s.top < 0) { dy -= s.top; s.top = 0; }
    if (s.right > source->width) s.right = source->width;
    if (s.bottom > source->height) s.bottom = source->height;
    // Subtracting the negative dx moves the source edge inwards: dx −4 with s.left 10 gives s.left
    // 14 and dx 0.
    if (dx < 0) { s.left -= dx; dx = 0; }
    if (dy < 0) { s.top -= dy; dy = 0; }
    if (dx + (s.right - s.left) > dest->width) s.right = s.left + dest->width - dx;
    if (dy + (s.bottom - s.top) > dest->height) s.bottom = s.top + dest->height - dy;
    int width = s.right - s.left;
    int height = s.bottom - s.top;
    // Clipping can leave an inverted rectangle, so sizes are tested while still signed, before
    // offsets are converted to size_t.
    if (width <= 0 || height <= 0) return;
    for (int y = 0; y < height; y++) {
        const uint32_t* from = source->pixels.data() + static_cast<size_t>(s.top + y) * static_cast<size_t>(source->width) + static_cast<size_t>(s.left);
        uint32_t* to = dest->pixels.data() + static_cast<size_t>(dy + y) * static_cast<size_t>(dest->width) + static_cast<size_t>(dx);
        // Written as a select so the compiler can vectorise it.
        for (int x = 0; x < width; x++) to[x] = from[x] ? from[x] : to[x];
    }
}

// Fills rows top … bottom − 1 from left to right − 1 of a rectangle already inside `dest`. Narrow
// rectangles (note bars, lines) are most of a busy frame: up to 8 pixels a row takes two
// overlapping 4-pixel stores (or single pixels), with no loop set-up per row.
static void FillInside(Surface* dest, const Rect& r, uint32_t pixel)
{
    const size_t stride = static_cast<size_t>(dest->width);
    const int width = r.right - r.left, height = r.bottom - r.top;
    uint32_t* const first = dest->pixels.data() + static_cast<size_t>(r.top) * stride + static_cast<size_t>(r.left);
    // Rows by index, so that no pointer is ever formed past the buffer's end.
    auto row = [&](int y) { return first + static_cast<size_t>(y) * stride; };
    if (width == 1) {
        for (int y = 0; y < height; y++) *row(y) = pixel;
    } else if (width <= 3) {
        // Three stores cover both widths without a branch: width 3 writes pixels 0, 2 and 1, and
        // width 2 writes 0, 1 and 1 again.
        for (int y = 0; y < height; y++) {
            uint32_t* p = row(y);
            p[0] = pixel;
            p[width - 1] = pixel;
            p[width >> 1] = pixel;
        }
    } else if (width <= 8) {
        // For widths 4 to 8 the second store ends at the right edge: width 5 writes 0 … 3 and 1 …
        // 4, width 8 writes 0 … 3 and 4 … 7. A narrower row would make it start left of the
        // rectangle.
        const uint32_t four[4] = {pixel, pixel, pixel, pixel};
        for (int y = 0; y < height; y++) {
            uint32_t* p = row(y);
            std::memcpy(p, four, sizeof four);
            std::memcpy(p + width - 4, four, sizeof four);
        }
    } else {
        for (int y = 0; y < height; y++) std::fill(row(y), row(y) + width, pixel);
    }
}

// Cuts the rectangle to the surface and drops empty ones, which is what FillInside requires of its
// callers.
static void FillRect(Surface* dest, Rect r, uint32_t pixel)
{
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, dest->width);
    r.bottom = std::min(r.bottom, dest->height);
    if (r.right <= r.left || r.bottom <= r.top) return;
    FillInside(dest, r, pixel);
}

// Scales the edges rather than position and size, so neighbouring rectangles still meet exactly: 1
// … 4 and 4 … 6 become 2 … 8 and 8 … 12 at magnification 2.
static Rect Scaled(const Rect& r)
{
    int m = Surface_GetMagnification();
    return {r.left * m, r.top * m, r.right * m, r.bottom * m};
}

void Draw_Sprite(int x, int y, const Rect& source, int slot)
{
    if (slot < 0) return;
    Surface* from = Surface_Find(slot);
    Surface* to = Surface_Find(SURFACE_BACK_BUFFER);
    if (!from || !to) return;
    if (source.right <= source.left || source.bottom <= source.top) return;
    int m = Surface_GetMagnification();
    BlitKeyed(to, x * m, y * m, from, Scaled(source));
}

// Trims the source by as much as the sprite sticks out of the clip. The far edges are handled
// first, because moving x or y to the clip would spoil x + w and y + h. With a clip of 10 … 20, x
// 5 and a source of 0 … 20, the source becomes 5 … 15, drawn at 10.
void Draw_SpriteClipped(const Rect& clip, int x, int y, const Rect& source, int slot)
{
    Rect s = source;
    int w = s.right - s.left;
    int h = s.bottom - s.top;
    if (x + w > clip.right) s.right -= x + w - clip.right;
    if (x < clip.left) {
        s.left += clip.left - x;
        x = clip.left;
    }
    if (y + h > clip.bottom) s.bottom -= y + h - clip.bottom;
    if (y < clip.top) {
        s.top += clip.top - y;
        y = clip.top;
    }
    // Wholly outside: the source came out empty or inverted.
    if (s.right <= s.left || s.bottom <= s.top) return;
    Draw_Sprite(x, y, s, slot);
}

void Draw_Fill(const Rect& rect, uint32_t pixel)
{
    if (Surface* to = Surface_Find(SURFACE_BACK_BUFFER)) FillRect(to, Scaled(rect), pixel);
}

// The rectangle is scaled for a slot just as for the back buffer, so callers use logical pixels
// here too.
void Draw_FillSlot(const Rect& rect, uint32_t pixel, int slot)
{
    if (slot < 0) return;
    if (Surface* to = Surface_Find(slot)) FillRect(to, Scaled(rect), pixel);
}

void Draw_FillClipped(const Rect& clip, const Rect& rect, uint32_t pixel)
{
    // The intersection is taken in logical pixels; Draw_Fill then scales it and limits it to the
    // buffer.
    Rect r{std::max(rect.left, clip.left), std::max(rect.top, clip.top), std::min(rect.right, clip.right),
           std::min(rect.bottom, clip.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return;
    Draw_Fill(r, pixel);
}

void Draw_FillBatch(const Rect& clip, const DrawFill* fills, int count)
{
    Surface* to = Surface_Find(SURFACE_BACK_BUFFER);
    if (!to || !fills || count <= 0) return;
    // The clip limited to the buffer once, in logical pixels, so that nothing scaled can overflow.
    const int m = Surface_GetMagnification();
    // The division rounds down, so scaling back never passes the buffer's edge: a width of 101 at
    // magnification 2 gives 50, which scales to 100.
    const Rect c{std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, to->width / m),
                 std::min(clip.bottom, to->height / m)};
    if (c.right <= c.left || c.bottom <= c.top) return;
    for (int i = 0; i < count; i++) {
        const Rect& r = fills[i].rect;
        Rect d{std::max(r.left, c.left), std::max(r.top, c.top), std::min(r.right, c.right), std::min(r.bottom, c.bottom)};
        // FillInside has no test for empty rectangles; a width of 0 would reach its branch for
        // narrow ones and write at p[-1].
        if (d.right <= d.left || d.bottom <= d.top) continue;
        if (m != 1) d = Scaled(d);
        FillInside(to, d, fills[i].pixel);
    }
}

void Draw_FillColumns(const Rect& clip, int top, int bottom, const DrawColumn* columns, int count)
{
    Surface* to = Surface_Find(SURFACE_BACK_BUFFER);
    if (!to || !columns || count <= 0) return;
    const int m = Surface_GetMagnification();
    const int left = std::max(clip.left, 0), right = std::min(clip.right, to->width / m);
    const int t = std::max({top, clip.top, 0}), b = std::min({bottom, clip.bottom, to->height / m});
    if (right <= left || b <= t) return;
    // The columns inside the clip in device pixels, in order.
    static std::vector<DrawColumn> inside;
    // The vector is static so that its storage is reused from call to call, hence the clearing
    // here. It also ties this function to one thread at a time.
    inside.clear();
    for (int i = 0; i < count; i++) {
        // Testing x here lets the row loop write without bounds checks. Pushing in input order
        // keeps the rule that a later column at the same x wins.
        if (columns[i].x >= left && columns[i].x < right) inside.push_back({columns[i].x * m, columns[i].pixel});
    }
    const size_t stride = static_cast<size_t>(to->width);
    for (int y = t * m; y < b * m; y++) {
        uint32_t* row = to->pixels.data() + static_cast<size_t>(y) * stride;
        if (m == 1) {
            for (const DrawColumn& c : inside) row[c.x] = c.pixel;
        } else {
            for (const DrawColumn& c : inside) std::fill(row + c.x, row + c.x + m, c.pixel);
        }
    }
}

// Walks down each pixel column and merges runs of equal value into one fill. A column holding 0,
// 5, 5, 7 gives a fill of rows 1 … 2 with 5 and one of row 3 with 7; the key value 0 gives none.
// After −1 the array may hold fills already written, which do not make up the whole sprite.
int Draw_SpriteAsFills(const Rect& source, int slot, DrawFill* fills, int capacity)
{
    const Surface* from = slot >= 0 ? Surface_Find(slot) : nullptr;
    // Draw_Sprite draws nothing without a back buffer, so the matching answer is no fills rather
    // than failure.
    if (!from || !Surface_Find(SURFACE_BACK_BUFFER)) return 0;
    const int m = Surface_GetMagnification();
    // Only the part of the source inside its surface is drawn, at its place in the sprite.
    const int left = std::max(source.left, 0), top = std::max(source.top, 0);
    const int right = std::min(source.right, from->width / m), bottom = std::min(source.bottom, from->height / m);
    auto at = [&](int x, int y) { return from->pixels[static_cast<size_t>(y) * static_cast<size_t>(from->width) + static_cast<size_t>(x)]; };
    // The logical pixel's value, or −1 when its device pixels differ.
    auto value = [&](int x, int y) -> int64_t {
        const uint32_t v = at(x * m, y * m);
        for (int j = 0; j < m; j++) {
            for (int i = 0; i < m; i++) {
                if (at(x * m + i, y * m + j) != v) return -1;
            }
        }
        // The 64-bit result keeps −1 distinct from every 32-bit pixel value, 0xFFFFFFFF included.
        return v;
    };
    int count = 0;
    for (int x = left; x < right; x++) {
        for (int y = top; y < bottom;) {
            const int64_t v = value(x, y);
            if (v < 0) return -1;
            int end = y + 1;
            while (end < bottom && value(x, end) == v) end++;
            if (v != 0) {
                // Tested only when another fill is needed, so a sprite that exactly uses up the
                // capacity still succeeds.
                if (count == capacity) return -1;
                // Measured from the unclipped source corner, so a cut sprite keeps its place: with
                // source.left −2, the first column read, x 0, lands at 2.
                fills[count++] = {{x - source.left, y - source.top, x - source.left + 1, end - source.top}, static_cast<uint32_t>(v)};
            }
            y = end;
        }
    }
    return count;
}

// Starts up to one tile before the left edge and lets the clipping cut the ends. With width 10,
// count 3 and offset 25, the first tile is index 2, placed 5 pixels left of dest. The first
// source's width is the step for the whole run.
void Draw_TileHorizontal(const Rect& dest, const Rect* sources, int count, int offset, int slot)
{
    if (!sources || count <= 0) return;
    int w = sources[0].right - sources[0].left;
    // A zero width would divide by zero below.
    if (w <= 0) return;
    // A negative offset would give a negative remainder, and so an index before the array.
    if (offset < 0) offset = 0;
    int index = (offset / w) % count;
    int x = dest.left - offset % w;
    // A tile starting exactly at dest.right is clipped to nothing, so the inclusive test adds no
    // pixels.
    while (x <= dest.right) {
        Draw_SpriteClipped(dest, x, dest.top, sources[index], slot);
        x += w;
        index = (index + 1) % count;
    }
}

// The same walk as Draw_TileHorizontal, down the height of the first source.
void Draw_TileVertical(const Rect& dest, const Rect* sources, int count, int offset, int slot)
{
    if (!sources || count <= 0) return;
    int h = sources[0].bottom - sources[0].top;
    if (h <= 0) return;
    if (offset < 0) offset = 0;
    int index = (offset / h) % count;
    int y = dest.top - offset % h;
    while (y <= dest.bottom) {
        Draw_SpriteClipped(dest, dest.left, y, sources[index], slot);
        y += h;
        index = (index + 1) % count;
    }
}

int32_t Draw_PixelFromColor(uint32_t color)
{
    if (!Surface_Find(SURFACE_BACK_BUFFER)) return -1;
    return static_cast<int32_t>(Surface_PixelOf(color));
}
