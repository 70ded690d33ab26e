#include "apps/arrange/player_panel.h"

#include <atomic>
#include <cstdio>

#include "apps/arrange/composer_local.h"
#include "apps/arrange/panels.h"
#include "engine/base/log.h"
#include "engine/sampler/play_tune.h"
#include "framework/draw.h"
#include "framework/paths.h"
#include "platform/window.h"

constexpr Rect PANEL_SOURCE = {0, 0, 120, 72};
constexpr Rect OPTION_MARK = {128, 72, 144, 88};

struct PlayerPanelState {
    int x, y;
    uint32_t options;
    char path[PATH_SIZE];
};

static PlayerPanelState g_player;
static std::atomic<Window*> g_progress_window{nullptr};
// 0 stopped, 1 play pressed, 2 playing, 3 stop pressed; the feeder thread stops it at the end.
static std::atomic<int> g_button{0};

void Player_LoadPosition(Window* window, const char* folder)
{
    g_player = PlayerPanelState{};
    g_button = 0;
    g_player.options = PLAYER_OPTION_LOOP | PLAYER_OPTION_SCROLL | PLAYER_OPTION_MUTE;
    Panels_SetMuteShown(true);
    g_progress_window = window;
    Rect client = window ? Window_GetClientRect(window) : Rect{0, 0, 0, 0};
    g_player.x = client.right - 144;
    g_player.y = client.bottom - 96;
    if (!Path_Format(g_player.path, "%s/player.pos", folder ? folder : ".")) return;
    FILE* f = fopen(g_player.path, "rb");
    if (!f) return;
    unsigned char bytes[8];
    if (fread(bytes, 1, sizeof(bytes), f) == sizeof(bytes)) {
        auto read = [&](int at) {
            uint32_t v = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
            return static_cast<int32_t>(v);
        };
        g_player.x = read(0);
        g_player.y = read(4);
    }
    fclose(f);
}

bool Player_SavePosition()
{
    if (!g_player.path[0]) return false;
    FILE* f = fopen(g_player.path, "wb");
    if (!f) return false;
    unsigned char bytes[8];
    for (int i = 0; i < 4; i++) {
        bytes[i] = static_cast<unsigned char>(static_cast<uint32_t>(g_player.x) >> (8 * i));
        bytes[4 + i] = static_cast<unsigned char>(static_cast<uint32_t>(g_player.y) >> (8 * i));
    }
    bool written = fwrite(bytes, 1, sizeof(bytes), f) == sizeof(bytes);
    return fclose(f) == 0 && written;
}

void Player_Detach()
{
    g_progress_window = nullptr;
}

void Player_GetPosition(int* x, int* y)
{
    if (x) *x = g_player.x;
    if (y) *y = g_player.y;
}

uint32_t Player_GetOptions() { return g_player.options; }

void Player_SetMute(bool mute)
{
    g_player.options = mute ? g_player.options | PLAYER_OPTION_MUTE : g_player.options & ~PLAYER_OPTION_MUTE;
    Panels_SetMuteShown(mute);
}

void if_Player_StopPlay()
{
    Log_Write("if_Player_StopPlay();");
    PlayTune_Stop();
    g_button = 0;
}

void Player_OnProgress(int32_t, bool ended)
{
    if (!PlayTune_IsPlaying()) return;
    if (ended) {
        PlayTune_Stop();
        g_button = 0;
    }
    // Drawing belongs to the window's thread: the frame pass runs there.
    Window* window = g_progress_window.load();
    if (window) Window_Post(window, MSG_COMPOSER_FRAME, 0, 0);
}

void PlayerPanel_Draw(const Rect& client)
{
    // Kept inside the client area as far as the panel fits: 8 pixels from the top left.
    int right = client.right - (PLAYER_PANEL_WIDTH + 8);
    int bottom = client.bottom - (PLAYER_PANEL_HEIGHT + 8);
    if (g_player.x > right) g_player.x = right;
    if (g_player.y > bottom) g_player.y = bottom;
    if (g_player.x < 8) g_player.x = 8;
    if (g_player.y < 8) g_player.y = 8;
    int x = g_player.x, y = g_player.y;
    Draw_SpriteClipped(client, x, y, PANEL_SOURCE, SLOT_PLAYER);
    int state = g_button.load();
    Rect button = {32 * state, 72, 32 * state + 32, 88};
    Draw_SpriteClipped(client, x + 80, y + 48, button, SLOT_PLAYER);
    if (g_player.options & PLAYER_OPTION_LOOP) Draw_SpriteClipped(client, x + 16, y + 18, OPTION_MARK, SLOT_PLAYER);
    if (g_player.options & PLAYER_OPTION_SCROLL) Draw_SpriteClipped(client, x + 16, y + 34, OPTION_MARK, SLOT_PLAYER);
    if (g_player.options & PLAYER_OPTION_MUTE) Draw_SpriteClipped(client, x + 16, y + 50, OPTION_MARK, SLOT_PLAYER);
}
