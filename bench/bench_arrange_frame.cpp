// One full frame of the composer's window at 1920 × 1080, drawn by the frame pass's own drawing
// function and presented: the demo song in unit mode, and a 32-unit song of 65,536 events in
// keyboard mode at zoom ×½ with every unit selected, so the whole roll is full of notes, in unit
// mode with the volume panel showing a velocity at every cell of its graph, and in keyboard mode
// with the volume panel. Target: at most 2 ms each (cpu_ms_per_frame on a busy machine).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "apps/arrange/editing.h"
#include "apps/arrange/editor.h"
#include "apps/arrange/editor_view.h"
#include "apps/arrange/frame.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/player_panel.h"
#include "apps/arrange/volume_panel.h"
#include "bench/window_bench.h"
#include "engine/files/song_file.h"
#include "engine/sampler/play_tune.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"
#include "framework/draw.h"
#include "framework/font.h"
#include "framework/scroll_bar.h"
#include "framework/surface.h"
#include "platform/window.h"

namespace {
constexpr int FRAME_WIDTH = 1920;
constexpr int FRAME_HEIGHT = 1080;
constexpr Rect CLIENT = {0, 0, FRAME_WIDTH, FRAME_HEIGHT};

Window* g_window = nullptr;

void SetUpWindow()
{
    if (g_window) return;
    WindowDesc desc{"bench", FRAME_WIDTH, FRAME_HEIGHT, false, nullptr, nullptr};
    g_window = Window_Create(&desc);
    Window_Show(g_window, SHOW_NORMAL);
    Platform_ProcessEvents(0);
    Surface_Init(g_window, nullptr);
    Surface_CreateScreen(g_window, FRAME_WIDTH, FRAME_HEIGHT, 1);
    Font_Create(nullptr, 6, 12);
    Panels_LoadSheets();
    Song_Create();
    PlayTune_Init();
    Frame_Init(g_window);
    PlayerPanel_LoadPosition(g_window, "/nonexistent-dorvak-folder");
}

// The song as a load leaves it: names rendered, unit 0 current, scrolls at 0.
void ResetEditor()
{
    View_ResetScroll();
    Editing_SelectUnit(0, true);
    ProjectName_Render();
    UnitNames_Render(UNIT_NAMES_ALL);
    View_ApplyZoom();
}

// 32 units of 2048 events each: notes a quarter beat long, back to back, each with its own key
// and velocity, spread over two octaves.
void BuildFullSong()
{
    Song_Reset();
    for (int u = 0; u < UNIT_MAX; u++) {
        Unit_AddEmpty(MATERIAL_VOICE, 0);
        UnitRecord* unit = Unit_Get(u);
        unit->material.basic_key = 0x4500;
        snprintf(unit->name, sizeof unit->name, "unit %d", u);
        int events = 0;
        for (int i = 0; events + 3 <= 2048; i++) {
            int32_t clock = i * 120;
            Unit_AddEvent(unit, EVENTKIND_KEY, clock, 0x6000 + ((i * 5 + u * 3) % 24 - 12) * 256);
            Unit_AddEvent(unit, EVENTKIND_VELOCITY, clock, 104);
            Unit_AddEvent(unit, EVENTKIND_ON, clock, 120);
            events += 3;
        }
        Unit_AddEvent(unit, EVENTKIND_PAN, 0, 64);
        Unit_AddEvent(unit, EVENTKIND_VOLUME, 0, 128);
    }
    Master_AdjustMeasNum(Units_GetLastClock());
}

// One frame pass's layout, pointer and drawing (the program's own drawing function), then the flip.
void Frame(int cursor_x, int cursor_y)
{
    Panels_Layout(CLIENT);
    Editor_Dispatch(cursor_x, cursor_y, Editing_IsKeyboardMode());
    View_Hover(cursor_x, cursor_y);
    Panels_Layout(CLIENT);
    Frame_Draw(CLIENT);
    Surface_Flip(g_window);
}
}  // namespace

static void BM_ArrangeFrameDemoUnitMode(benchmark::State& state)
{
    SetUpWindow();
    if (!SongFile_Read(DORVAK_DEMO_PATH, nullptr, true)) {
        state.SkipWithError("demo song missing");
        return;
    }
    Editing_SetKeyboardMode(false);
    View_SetZoom(1);
    ResetEditor();
    TimeFrames(state, [] { Frame(900, 500); });
    state.counters["events"] = Units_CountUsedEvents();
}
BENCHMARK(BM_ArrangeFrameDemoUnitMode)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_ArrangeFrameFullSongKeyboardMode(benchmark::State& state)
{
    SetUpWindow();
    BuildFullSong();
    Editing_SetKeyboardMode(true);
    ResetEditor();
    View_SetZoom(0);
    Units_SetSelected(1);
    Panels_Layout(CLIENT);
    ScrollBar_SetOffset(Panels_GetGridScrollBar(), 24 * 4 * 8);  // from measure 8 on
    View_CentreKeyboardOnUnit();
    TimeFrames(state, [] { Frame(900, 500); });
    state.counters["events"] = Units_CountUsedEvents();
}
BENCHMARK(BM_ArrangeFrameFullSongKeyboardMode)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return WindowBench_Main(argc, argv); }

static void BM_ArrangeFrameFullSongVolumePanel(benchmark::State& state)
{
    SetUpWindow();
    BuildFullSong();
    Editing_SetKeyboardMode(false);
    ResetEditor();
    View_SetZoom(0);
    VolumePanel_SetVisible(true);
    VolumePanel_SetKind(VOLUME_KIND_VELOCITY);
    Panels_Layout(CLIENT);
    ScrollBar_SetOffset(Panels_GetGridScrollBar(), 24 * 4 * 8);
    TimeFrames(state, [] { Frame(900, 500); });
    VolumePanel_SetVisible(false);
    state.counters["events"] = Units_CountUsedEvents();
}
BENCHMARK(BM_ArrangeFrameFullSongVolumePanel)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_ArrangeFrameFullSongKeyboardModeVolumePanel(benchmark::State& state)
{
    SetUpWindow();
    BuildFullSong();
    Editing_SetKeyboardMode(true);
    ResetEditor();
    View_SetZoom(0);
    Units_SetSelected(1);
    VolumePanel_SetVisible(true);
    VolumePanel_SetKind(VOLUME_KIND_VELOCITY);
    Panels_Layout(CLIENT);
    ScrollBar_SetOffset(Panels_GetGridScrollBar(), 24 * 4 * 8);
    View_CentreKeyboardOnUnit();
    TimeFrames(state, [] { Frame(900, 500); });
    VolumePanel_SetVisible(false);
    state.counters["events"] = Units_CountUsedEvents();
}
BENCHMARK(BM_ArrangeFrameFullSongKeyboardModeVolumePanel)->Unit(benchmark::kMillisecond)->UseRealTime();
