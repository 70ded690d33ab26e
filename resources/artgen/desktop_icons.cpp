// The icons the desktop shows for the programs and their file types, drawn at each size of the
// icon theme. The 32-pixel program icons and the 16-pixel voice and noise file icons are the
// pictures the programs themselves show; every other size is drawn for its own grid, with
// thicker lines and more detail as the size grows, so nothing is a scaled copy.
#include "resources/artgen/desktop_icons.h"

#include <cmath>

#include "resources/artgen/art.h"
#include "resources/artgen/style.h"

static const Color OUTLINE = Rgb(36, 38, 50);
static const Color PAGE = Rgb(226, 230, 238);
static const Color PAGE_FOLD = Rgb(176, 182, 198);
static const Color GRID_LINE = Rgb(40, 40, 56);
static const Color GRID_FAINT = Rgb(18, 18, 34);
static const Color NOISE = Rgb(0, 140, 170);
static const Color WAVE_FILL = Rgb(0, 120, 64);
static const Color BLUE = Rgb(32, 80, 128);

// A length of the 32-pixel design at size `s`.
static int At(int v, int s)
{
    return v * s / 32;
}

// Line thickness at size `s`.
static int Line(int s)
{
    return s >= 64 ? s / 32 : 1;
}

static void FrameThick(Canvas* canvas, SheetRect r, int t, Color color)
{
    for (int i = 0; i < t; i++) Canvas_Frame(canvas, {r.left + i, r.top + i, r.right - i, r.bottom - i}, color);
}

static void BevelThick(Canvas* canvas, SheetRect r, int t, Color light, Color dark)
{
    for (int i = 0; i < t; i++) Canvas_Bevel(canvas, {r.left + i, r.top + i, r.right - i, r.bottom - i}, light, dark);
}

// The program icons' common body: a raised panel around a dark well framed in the program's
// colour. Returns the well.
static SheetRect ProgramBody(Canvas* canvas, int s, Color accent)
{
    const int t = Line(s);
    Canvas_Fill(canvas, {0, 0, s, s}, COL_PANEL);
    FrameThick(canvas, {0, 0, s, s}, t, COL_SHADOW);
    // Too small for a bevel: the accent frame sits right inside the shadow.
    if (s > 16) BevelThick(canvas, {t, t, s - t, s - t}, t, COL_PANEL_LIGHT, COL_PANEL_DARK);
    const int margin = s > 16 ? At(3, s) : 1;
    FrameThick(canvas, {margin, margin, s - margin, s - margin}, t, accent);
    SheetRect well = {margin + t, margin + t, s - margin - t, s - margin - t};
    Canvas_Fill(canvas, well, COL_GRID_BG);
    return well;
}

// A bar with a lighter top and a darker bottom edge once there is room for them.
static void NoteBar(Canvas* canvas, SheetRect r, Color color, Color light, Color dark, int t)
{
    Canvas_Fill(canvas, r, color);
    if (r.bottom - r.top >= 4 * t) {
        Canvas_Fill(canvas, {r.left, r.top, r.right, r.top + t}, light);
        Canvas_Fill(canvas, {r.left, r.bottom - t, r.right, r.bottom}, dark);
    }
}

// Three notes climbing across `area`, in a 24-unit design.
static void ClimbingNotes(Canvas* canvas, SheetRect area, int t, Color color, Color light, Color dark)
{
    const int w = area.right - area.left, h = area.bottom - area.top;
    static const SheetRect NOTES[] = {{2, 16, 10, 20}, {8, 10, 18, 14}, {14, 4, 22, 8}};
    for (const SheetRect& n : NOTES) {
        SheetRect r = {area.left + n.left * w / 24, area.top + n.top * h / 24, area.left + n.right * w / 24,
                       area.top + n.bottom * h / 24};
        if (r.bottom - r.top < 1) r.bottom = r.top + 1;
        NoteBar(canvas, r, color, light, dark, t);
    }
}

static void ArrangeContent(Canvas* canvas, SheetRect well, int s)
{
    const int t = Line(s);
    const int w = well.right - well.left;
    if (s >= 48) {
        for (int i = 1; i < 8; i++) Canvas_Fill(canvas, {well.left, well.top + i * w / 8, well.right, well.top + i * w / 8 + t}, GRID_FAINT);
    }
    for (int i = 1; i < 4; i++) {
        int x = well.left + i * w / 4;
        Canvas_Fill(canvas, {x, well.top, x + t, well.bottom}, GRID_LINE);
    }
    ClimbingNotes(canvas, well, t, COL_ORANGE, COL_YELLOW, COL_ORANGE_DIM);
    if (s >= 24) {
        SheetRect lane = {well.left + 2 * w / 24, well.top + 5 * w / 24, well.left + 6 * w / 24, well.top + 7 * w / 24};
        Canvas_Fill(canvas, lane, BLUE);
    }
}

// One sine period over the first two thirds, a sharper triangle period over the last third.
static double WaveAt(double phase)
{
    if (phase < 2.0 / 3.0) return 0.75 * std::sin(phase * 1.5 * 2.0 * M_PI);
    double u = (phase - 2.0 / 3.0) * 3.0;  // 0 … 1
    double tri = u < 0.25 ? u * 4 : u < 0.75 ? 2 - u * 4 : u * 4 - 4;
    return 0.6 * tri;
}

static void WaveContent(Canvas* canvas, SheetRect area, int t, Color line, Color fill)
{
    const int w = area.right - area.left, h = area.bottom - area.top;
    const int centre = area.top + h / 2;
    int previous = centre;
    for (int x = area.left; x < area.right; x++) {
        double phase = (x - area.left + 0.5) / w;
        int y = centre - static_cast<int>(std::lround(WaveAt(phase) * (h / 2 - t)));
        if (fill != KEY) {
            if (y < centre) Canvas_VLine(canvas, x, y, centre + 1, fill);
            else Canvas_VLine(canvas, x, centre, y + 1, fill);
        }
        // Joined to the previous column so that steep parts stay one line.
        int top = y < previous ? y : previous, bottom = y < previous ? previous : y;
        if (x == area.left) top = bottom = y;
        Canvas_Fill(canvas, {x, top, x + t, bottom + t}, line);
        previous = y;
    }
}

static void PlayerContent(Canvas* canvas, SheetRect well, int s)
{
    const int w = well.right - well.left;
    const int left = well.left + w * 7 / 24, right = well.left + w * 19 / 24;
    const int centre2 = well.top + well.bottom;  // twice the centre, for odd heights
    const int half = w * 9 / 24;
    for (int x = left; x < right; x++) {
        int reach = half * (right - x) / (right - left);
        int top = (centre2 + 1) / 2 - reach, bottom = centre2 / 2 + reach;
        Canvas_VLine(canvas, x, top, bottom, COL_CYAN);
        // Shaded lower half from the size where it reads as shape, not noise.
        if (s >= 48) Canvas_VLine(canvas, x, centre2 / 2 + (reach > 0 ? 1 : 0), bottom, COL_CYAN_DIM);
    }
}

void Art_DrawProgramIcon(Canvas* canvas, ArtKind program, int size)
{
    Canvas_Init(canvas, size, size);
    if (size == 32) {
        Art_DrawIcon(canvas, program);
        return;
    }
    const int t = Line(size);
    switch (program) {
    case ART_ICON_ARRANGE: ArrangeContent(canvas, ProgramBody(canvas, size, COL_ORANGE), size); break;
    case ART_ICON_VOICE: {
        SheetRect well = ProgramBody(canvas, size, COL_GREEN);
        if (size >= 48) {
            int centre = (well.top + well.bottom) / 2;
            Canvas_Fill(canvas, {well.left, centre, well.right, centre + t}, GRID_LINE);
        }
        WaveContent(canvas, well, t, COL_GREEN, WAVE_FILL);
        break;
    }
    case ART_ICON_PLAYER: PlayerContent(canvas, ProgramBody(canvas, size, COL_CYAN), size); break;
    default: break;
    }
}

// A sheet of paper with its top right corner folded over; returns the area below the fold that
// the type's mark goes in.
static SheetRect Page(Canvas* canvas, int s)
{
    const int t = Line(s);
    const int left = At(5, s), right = s - At(5, s), top = At(1, s), bottom = s - At(1, s);
    const int fold = s / 4;
    Canvas_Fill(canvas, {left, top, right, bottom}, PAGE);
    FrameThick(canvas, {left, top, right, bottom}, t, OUTLINE);
    // Cut the corner off along the diagonal and lay the folded flap below it.
    for (int y = top; y < top + fold; y++) {
        const int edge = right - fold + (y - top);
        Canvas_Fill(canvas, {edge, y, right, y + 1}, KEY);
        Canvas_Fill(canvas, {right - fold, y, edge, y + 1}, PAGE_FOLD);
        Canvas_Fill(canvas, {edge, y, edge + t, y + 1}, OUTLINE);
    }
    Canvas_Fill(canvas, {right - fold, top, right - fold + t, top + fold}, OUTLINE);
    Canvas_Fill(canvas, {right - fold, top + fold - t, right, top + fold}, OUTLINE);
    const int inset = t + (s >= 32 ? At(2, s) : 1);
    return {left + inset, top + fold + t, right - inset, bottom - inset};
}

static void NoiseContent(Canvas* canvas, SheetRect area, int t)
{
    const int h = area.bottom - area.top, centre = area.top + h / 2;
    // A fixed scatter so every size shows the same kind of crackle.
    uint32_t seed = 0x2545F491u;
    for (int x = area.left; x < area.right; x += t) {
        seed = seed * 1103515245u + 12345u;
        int up = static_cast<int>((seed >> 16) % static_cast<uint32_t>(h / 2 > 1 ? h / 2 : 1)) + 1;
        seed = seed * 1103515245u + 12345u;
        int down = static_cast<int>((seed >> 16) % static_cast<uint32_t>(h / 2 > 1 ? h / 2 : 1)) + 1;
        Canvas_Fill(canvas, {x, centre - up, x + t, centre + down}, NOISE);
    }
}

void Art_DrawFileIcon(Canvas* canvas, FileIconKind kind, int size)
{
    Canvas_Init(canvas, size, size);
    if (size == 16 && (kind == FILE_ICON_DVVOICE || kind == FILE_ICON_DVNOISE)) {
        Art_DrawIcon(canvas, kind == FILE_ICON_DVVOICE ? ART_ICON_DVV : ART_ICON_DVN);
        return;
    }
    const int t = Line(size);
    SheetRect area = Page(canvas, size);
    switch (kind) {
    case FILE_ICON_DVARP: ClimbingNotes(canvas, area, t, COL_ORANGE, COL_YELLOW, COL_ORANGE_DIM); break;
    case FILE_ICON_DVTUNE: ClimbingNotes(canvas, area, t, Rgb(0, 170, 190), COL_CYAN, COL_CYAN_DIM); break;
    case FILE_ICON_DVVOICE: WaveContent(canvas, area, t, COL_ORANGE, KEY); break;
    case FILE_ICON_DVNOISE: NoiseContent(canvas, area, t); break;
    }
}
