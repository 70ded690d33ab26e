// One full frame of a program's window at 1920 × 1080: a full fill, a tiled background, 500
// sprites of 16 × 16, 50 text slots, and the flip into the window. Target: at most 4 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/window_bench.h"
#include "engine/base/resource.h"
#include "framework/draw.h"
#include "framework/font.h"
#include "framework/surface.h"
#include "platform/window.h"
#include "tests/framework/make_bmp.h"

namespace {
constexpr int FRAME_WIDTH = 1920;
constexpr int FRAME_HEIGHT = 1080;
constexpr int SPRITES = 500;
constexpr int TEXTS = 50;
// Text slots run from 20 to 59, because the 50 texts take their slot as i % 40, so they stay clear
// of the tile and sprite slots.
constexpr int SLOT_TILE = 0, SLOT_SPRITES = 1, SLOT_TEXT = 20;

// Bit 3 of x ^ y gives a checkerboard of 8-pixel squares: (8, 0) yields 8 and the lighter colour,
// (8, 8) yields 0 and the darker one.
const std::vector<unsigned char> kTile = MakeBmp(128, 128, [](int x, int y) { return ((x ^ y) & 8) ? 0x203040u : 0x102030u; });
// Sprites with a transparent rim, so every blit takes the colour-key path.
const std::vector<unsigned char> kSheet = MakeBmp(256, 64, [](int x, int y) {
    // Columns and rows 0, 1, 14 and 15 of each 16-pixel cell are the rim, leaving a 12 × 12 body
    // whose colour is never 0.
    int cx = x % 16, cy = y % 16;
    return (cx < 2 || cx > 13 || cy < 2 || cy > 13) ? 0u : 0x00F08000u + static_cast<uint32_t>(x);
});

struct Scene {
    // Null until the first set-up, which is how SetUpScene knows whether the scene exists.
    Window* window = nullptr;
    std::vector<int> sprite_x, sprite_y;
};

// Builds the scene on the first call and hands the same static one to later callers, so the
// pointer stays valid for the lambdas that capture it.
Scene* SetUpScene()
{
    static Scene scene;
    if (scene.window) return &scene;
    Resource_Register("BENCH_TILE", "BITMAP", kTile.data(), kTile.size());
    Resource_Register("BENCH_SHEET", "BITMAP", kSheet.data(), kSheet.size());
    WindowDesc desc{"bench", FRAME_WIDTH, FRAME_HEIGHT, false, nullptr, nullptr};
    scene.window = Window_Create(&desc);
    Window_Show(scene.window, SHOW_NORMAL);
    Platform_ProcessEvents(0);
    Surface_Init(scene.window, nullptr);
    Surface_CreateScreen(scene.window, FRAME_WIDTH, FRAME_HEIGHT, 1);
    Font_Create(nullptr, 6, 12);
    Surface_LoadResource("BENCH_TILE", SLOT_TILE, 0);
    Surface_LoadResource("BENCH_SHEET", SLOT_SPRITES, 0);
    for (int i = 0; i < TEXTS; i++) {
        Surface_CreateBlank(152, 16, SLOT_TEXT + i % 40, 1);
    }
    // The fixed seed puts the sprites at the same places in every run. The shift drops the
    // generator's low bits, which repeat with short periods; x is at most 1903, so a 16-pixel
    // sprite ends inside the frame.
    unsigned seed = 12345;
    for (int i = 0; i < SPRITES; i++) {
        seed = seed * 1103515245u + 12345u;
        scene.sprite_x.push_back(static_cast<int>((seed >> 8) % (FRAME_WIDTH - 16)));
        seed = seed * 1103515245u + 12345u;
        scene.sprite_y.push_back(static_cast<int>((seed >> 8) % (FRAME_HEIGHT - 16)));
    }
    return &scene;
}

void ComposeFrame(const Scene& scene, bool render_texts)
{
    Draw_Fill({0, 0, FRAME_WIDTH, FRAME_HEIGHT}, 0);
    const Rect tile = {0, 0, 128, 128};
    for (int y = 0; y < FRAME_HEIGHT; y += 128) {
        // The last row is cut at the frame's edge: y = 1024 ends at 1080, not 1152.
        Draw_TileHorizontal({0, y, FRAME_WIDTH, y + 128 < FRAME_HEIGHT ? y + 128 : FRAME_HEIGHT}, &tile, 1, 0, SLOT_TILE);
    }
    for (int i = 0; i < SPRITES; i++) {
        // The sheet holds 16 × 4 cells, so sprite 70 takes cell 6, whose source starts at (96, 0).
        int cell = i % 64;
        Rect source = {(cell % 16) * 16, (cell / 16) * 16, (cell % 16) * 16 + 16, (cell / 16) * 16 + 16};
        Draw_Sprite(scene.sprite_x[static_cast<size_t>(i)], scene.sprite_y[static_cast<size_t>(i)], source, SLOT_SPRITES);
    }
    for (int i = 0; i < TEXTS; i++) {
        int slot = SLOT_TEXT + i % 40;
        if (render_texts) {
            Draw_FillSlot({0, 0, 152, 16}, 0, slot);
            Draw_TextToSlot(4, 2, "unit name 12345", 0x0080F000, slot);
        }
        // Ten texts to a row: text 49 lands at (1636, 840), still inside the frame.
        Draw_Sprite(16 + (i % 10) * 180, 40 + (i / 10) * 200, {0, 0, 152, 16}, slot);
    }
    Surface_Flip(scene.window);
}
}  // namespace

// Text slots drawn once, blitted every frame (as the programs keep their name slots).
static void BM_Frame1080p(benchmark::State& state)
{
    Scene* scene = SetUpScene();
    // Drawn before timing starts, so the measured frames only blit the slots.
    for (int i = 0; i < TEXTS; i++) Draw_TextToSlot(4, 2, "unit name 12345", 0x0080F000, SLOT_TEXT + i % 40);
    TimeFrames(state, [scene] { ComposeFrame(*scene, false); });
}
BENCHMARK(BM_Frame1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with all 50 texts rasterised again in every frame.
static void BM_Frame1080pTextEveryFrame(benchmark::State& state)
{
    Scene* scene = SetUpScene();
    TimeFrames(state, [scene] { ComposeFrame(*scene, true); });
}
BENCHMARK(BM_Frame1080pTextEveryFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return WindowBench_Main(argc, argv); }
