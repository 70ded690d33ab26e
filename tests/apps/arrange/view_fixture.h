// A composer view without a window: the back buffer, the sheets, an empty song and the panels,
// ready for drawing and for the pointer handlers fed through the input state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <tuple>
#include <vector>

#include "apps/arrange/editing.h"
#include "apps/arrange/editor.h"
#include "apps/arrange/editor_view.h"
#include "apps/arrange/frame.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/pointer.h"
#include "engine/sampler/play_tune.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"
#include "framework/draw.h"
#include "framework/font.h"
#include "framework/input.h"
#include "framework/scroll_bar.h"
#include "framework/surface.h"
#include "platform/window.h"

class ViewFixture : public testing::Test {
public:
    static constexpr int SCREEN_WIDTH = 1920;
    static constexpr int SCREEN_HEIGHT = 1080;

    void SetUp() override
    {
        ASSERT_EQ(Surface_Init(nullptr, nullptr), 1);
        ASSERT_EQ(Surface_CreateScreen(nullptr, SCREEN_WIDTH, SCREEN_HEIGHT, 1), 1);
        Font_Create(nullptr, 6, 12);
        ASSERT_TRUE(Panels_LoadSheets());
        ASSERT_TRUE(Song_Create());
        PlayTune_Init();
        Input_Reset();
        Frame_Init(nullptr);
    }
    void TearDown() override
    {
        Frame_Release();
        Editing_SetKeyboardMode(false);
        Panels_SetVolumeShown(false);
        Song_Release();
        Font_Delete();
        Surface_End(nullptr);
        Input_Reset();
    }

    // Adds an empty unit named `name` with `basic_key`; returns it.
    static UnitRecord* AddUnit(const char* name, int32_t basic_key, int32_t kind = MATERIAL_VOICE)
    {
        if (!Unit_AddEmpty(kind, 0)) return nullptr;
        UnitRecord* unit = Unit_Get(Units_Count() - 1);
        snprintf(unit->name, sizeof unit->name, "%s", name);
        unit->material.basic_key = basic_key;
        return unit;
    }
    static void AddNote(UnitRecord* unit, int32_t clock, int32_t length)
    {
        Unit_AddEvent(unit, EVENTKIND_ON, clock, length);
        Unit_AddEvent(unit, EVENTKIND_VELOCITY, clock, 104);
        Master_AdjustMeasNum(clock + length);
    }

    // One frame's layout and input, as the frame pass runs them.
    static void Frame(int width, int height, int x = -1, int y = -1)
    {
        Input_Update();
        Panels_Layout({0, 0, width, height});
        View_Hover(x, y);
    }
    static void Press(unsigned message)
    {
        Input_OnMessage(nullptr, message, 0);
    }
    // A frame's layout and pointer dispatch with the cursor at (x, y).
    static void Step(int x, int y, int height = SCREEN_HEIGHT)
    {
        Frame(SCREEN_WIDTH, height, x, y);
        Editor_Dispatch(x, y, Editing_IsKeyboardMode());
    }
    // A press at (x0, y0), a move to (x1, y1) and the release there.
    static void Drag(int x0, int y0, int x1, int y1, bool right = false, int height = SCREEN_HEIGHT)
    {
        Step(x0, y0, height);
        Press(right ? MSG_RBUTTONDOWN : MSG_LBUTTONDOWN);
        Step(x0, y0, height);
        Step(x1, y1, height);
        Press(right ? MSG_RBUTTONUP : MSG_LBUTTONUP);
        Step(x1, y1, height);
    }
    // Client x inside division cell `cell` of an area of the grid (scroll at 0), and the cell's size.
    static int CellX(const Rect& area, int cell) { return area.left + cell * Cell() + Cell() / 2; }
    static int Cell() { return View_GetPixelsPerBeat() / View_GetDivisionsPerBeat(); }
    static int CellClock() { return Cell() * Master_GetBeatClock() / View_GetPixelsPerBeat(); }

    using Event = std::tuple<int, int, int>;  // kind, clock, value
    // Every event of the unit, kind by kind in list order.
    static std::vector<Event> Events(const UnitRecord* unit)
    {
        std::vector<Event> events;
        for (int kind = 0; kind < EVENTKIND_NUM; kind++)
            for (const EventRecord* e = unit->lists[kind].head; e; e = e->next) events.emplace_back(kind, e->clock, e->value);
        return events;
    }

    // The whole frame, drawn by the frame pass's own drawing function.
    static void DrawAll() { Frame_Draw({0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}); }

    static uint32_t Back(int x, int y)
    {
        int w = 0, h = 0;
        const uint32_t* pixels = Surface_GetPixels(SURFACE_BACK_BUFFER, &w, &h);
        return pixels[y * w + x] & 0xFFFFFF;
    }
    static uint32_t Sheet(int slot, int x, int y)
    {
        int w = 0, h = 0;
        const uint32_t* pixels = Surface_GetPixels(slot, &w, &h);
        return pixels[y * w + x] & 0xFFFFFF;
    }
    static constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }
    static void ClearBack()
    {
        Draw_Fill({0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}, 0);
    }
    // Whether the back buffer at (x, y) shows `source` of `slot` drawn over black.
    static bool Shows(int x, int y, const Rect& source, int slot)
    {
        for (int sy = source.top; sy < source.bottom; sy++) {
            for (int sx = source.left; sx < source.right; sx++) {
                if (Back(x + sx - source.left, y + sy - source.top) != Sheet(slot, sx, sy)) return false;
            }
        }
        return true;
    }
    // Whether every opaque pixel of `source` shows at (x, y), whatever lies behind.
    static bool ShowsOver(int x, int y, const Rect& source, int slot)
    {
        bool any = false;
        for (int sy = source.top; sy < source.bottom; sy++)
            for (int sx = source.left; sx < source.right; sx++) {
                uint32_t p = Sheet(slot, sx, sy);
                if (!p) continue;
                any = true;
                if (Back(x + sx - source.left, y + sy - source.top) != p) return false;
            }
        return any;
    }
};
