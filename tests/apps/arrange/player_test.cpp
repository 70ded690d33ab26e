// Playing the song from the composer: the player panel's button and the space key, following the
// playing measure, the end of the song, the play markers and the repeat menu, the unit list's
// gestures and the Mute option, through the window procedure with the progress injected where
// its timing matters.
#include <cstring>
#include <fstream>

#include "apps/arrange/composer.h"
#include "apps/arrange/editing.h"
#include "apps/arrange/editor_view.h"
#include "apps/arrange/frame.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/player_panel.h"
#include "apps/arrange/playhead.h"
#include "apps/arrange/resources.h"
#include "apps/arrange/rulers.h"
#include "apps/arrange/unit_list.h"
#include "apps/arrange/unit_menu.h"
#include "engine/audio/audio_out.h"
#include "engine/audio/op_sound.h"
#include "engine/sampler/play_tune.h"
#include "engine/song/master.h"
#include "engine/song/unit.h"
#include "framework/draw.h"
#include "framework/scroll_bar.h"
#include "tests/apps/arrange/composer_fixture.h"

namespace {

class PlayerTest : public ComposerTest {
protected:
    void Mouse(unsigned message, int x, int y) { TestHook_Mouse(window, message, x, y); }
    void Click(int x, int y)
    {
        Mouse(MSG_MOUSEMOVE, x, y);
        Mouse(MSG_LBUTTONDOWN, x, y);
        Mouse(MSG_LBUTTONUP, x, y);
    }
    void Space(bool down) { Key(VK_SPACE, down); }
    // The play/stop button's middle.
    static void ButtonPoint(int* x, int* y)
    {
        PlayerPanel_GetPosition(x, y);
        *x += 96;
        *y += 56;
    }
    void ClickButton()
    {
        int x, y;
        ButtonPoint(&x, &y);
        Click(x, y);
    }
    // The output keeps running but reports no progress: the tests tell the player where playback is.
    // Its buffer is 0.1 s, a latency of a few hundred clocks for the steps to lie around.
    static void QuietProgress()
    {
        AudioConfig c;
        ASSERT_TRUE(AudioOut_GetFormat(&c.channels, &c.samples_per_second, &c.bits_per_sample, &c.buffer_frames));
        ASSERT_TRUE(AudioOut_Stop());
        c.buffer_frames = AudioOut_BufferFrames(c.samples_per_second, 0.1f);
        c.notify = nullptr;
        ASSERT_TRUE(AudioOut_Start(&c, OPSOUND_SLOTS, OPSOUND_TONES_PER_SLOT));
    }
    // What the player subtracts from a reported clock: twice the buffer in clocks.
    static int32_t Latency()
    {
        int32_t rate = 0, frames = 0;
        AudioOut_GetFormat(nullptr, &rate, nullptr, &frames);
        float per_clock = static_cast<float>(rate) * 60.0f / (Master_GetBeatTempo() * Master_GetBeatClock());
        return 2 * static_cast<int32_t>(frames / per_clock);
    }
    static int ScrollMeasures()
    {
        return ScrollBar_GetOffset(Panels_GetGridScrollBar()) / (View_GetPixelsPerBeat() * Master_GetBeatNum());
    }
    // Waits until `done` holds, processing the window's messages; false after two seconds.
    template <typename F>
    static bool PumpUntil(F done, uint32_t limit_ms = 2000)
    {
        uint32_t start = Clock_GetTicks();
        while (!done()) {
            if (Clock_GetTicks() - start > limit_ms) return false;
            Pump(10);
        }
        return true;
    }
    static std::string UnitNames()
    {
        std::string names;
        for (int i = 0; i < Units_Count(); i++) names += std::string(Unit_Get(i)->name) + ";";
        return names;
    }
    static int RowY(int index) { return Panels_GetLayout().unit_list.top + 16 * index + 8; }
};

TEST_F(PlayerTest, ButtonAndSpacePlayAndStopBothButtonsCancel)
{
    Start(DemoCopy());
    int x, y;
    ButtonPoint(&x, &y);
    // Pressed, the button shows it; released off the panel it still plays.
    Mouse(MSG_MOUSEMOVE, x, y);
    Mouse(MSG_LBUTTONDOWN, x, y);
    EXPECT_EQ(PlayerPanel_GetButton(), PLAYER_PLAY_PRESSED);
    EXPECT_FALSE(PlayTune_IsPlaying());
    Mouse(MSG_MOUSEMOVE, 20, 20);
    Mouse(MSG_LBUTTONUP, 20, 20);
    EXPECT_TRUE(PlayTune_IsPlaying());
    EXPECT_EQ(PlayerPanel_GetButton(), PLAYER_PLAYING);

    // Both buttons cancel: the button shows "playing" again and nothing stops.
    Mouse(MSG_MOUSEMOVE, x, y);
    Mouse(MSG_LBUTTONDOWN, x, y);
    EXPECT_EQ(PlayerPanel_GetButton(), PLAYER_STOP_PRESSED);
    Mouse(MSG_RBUTTONDOWN, x, y);
    Mouse(MSG_LBUTTONUP, x, y);
    Mouse(MSG_RBUTTONUP, x, y);
    EXPECT_EQ(PlayerPanel_GetButton(), PLAYER_PLAYING);
    EXPECT_TRUE(PlayTune_IsPlaying());

    // The space key, wherever the cursor is: held shows the pressed button, released acts.
    Mouse(MSG_MOUSEMOVE, 300, 200);
    Space(true);
    EXPECT_EQ(PlayerPanel_GetButton(), PLAYER_STOP_PRESSED);
    EXPECT_TRUE(PlayTune_IsPlaying());
    Space(false);
    EXPECT_FALSE(PlayTune_IsPlaying());
    EXPECT_EQ(PlayerPanel_GetButton(), PLAYER_STOPPED);
    Space(true);
    Space(false);
    EXPECT_TRUE(PlayTune_IsPlaying());
    ClickButton();
    EXPECT_FALSE(PlayTune_IsPlaying());
    EXPECT_TRUE(messages.empty());
}

// A smaller window moves the panel inside it; the window made large again shows it where the user
// put it, and the button under the shown panel works at every size.
TEST_F(PlayerTest, AResizedWindowKeepsThePanelInsideAndItsPlaceAfterwards)
{
    Start(DemoCopy());
    const Rect frame = Window_GetRect(window);
    const Rect first = Window_GetClientRect(window);
    auto resize = [&](int width, int height) {
        Rect r = frame;
        r.right = r.left + width + (frame.right - frame.left) - (first.right - first.left);
        r.bottom = r.top + height + (frame.bottom - frame.top) - (first.bottom - first.top);
        Window_SetRect(window, r, true);
        Pump(60);
    };
    resize(1000, 700);
    // The user drags the panel towards the new bottom right corner.
    int x0, y0;
    PlayerPanel_GetPosition(&x0, &y0);
    Mouse(MSG_MOUSEMOVE, x0 + 60, y0 + 8);
    Mouse(MSG_LBUTTONDOWN, x0 + 60, y0 + 8);
    Mouse(MSG_MOUSEMOVE, x0 + 360, y0 + 300);
    Mouse(MSG_LBUTTONUP, x0 + 360, y0 + 300);
    PlayerPanel_GetPosition(&x0, &y0);
    ASSERT_GT(x0 + PLAYER_PANEL_WIDTH, COMPOSER_MIN_CLIENT_WIDTH + 150);
    ASSERT_GT(y0 + PLAYER_PANEL_HEIGHT, COMPOSER_MIN_CLIENT_HEIGHT + 40);
    struct Size { int width, height; };
    for (Size size : {Size{COMPOSER_MIN_CLIENT_WIDTH, COMPOSER_MIN_CLIENT_HEIGHT},
                      Size{COMPOSER_MIN_CLIENT_WIDTH + 150, COMPOSER_MIN_CLIENT_HEIGHT + 40}}) {
        resize(size.width, size.height);
        const Rect now = Window_GetClientRect(window);
        int x, y;
        PlayerPanel_GetPosition(&x, &y);
        EXPECT_GE(x, now.left);
        EXPECT_GE(y, now.top);
        EXPECT_LE(x + PLAYER_PANEL_WIDTH, now.right) << size.width;
        EXPECT_LE(y + PLAYER_PANEL_HEIGHT, now.bottom) << size.height;
        ClickButton();
        EXPECT_EQ(PlayerPanel_GetButton(), PLAYER_PLAYING) << size.width;
        ClickButton();
        EXPECT_EQ(PlayerPanel_GetButton(), PLAYER_STOPPED);
    }
    resize(1000, 700);
    int x1, y1;
    PlayerPanel_GetPosition(&x1, &y1);
    EXPECT_EQ(x1, x0);
    EXPECT_EQ(y1, y0);
}

TEST_F(PlayerTest, WithoutSoundOutputPlayingSaysReadyPlay)
{
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    Start(DemoCopy());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    messages.clear();
    ClickButton();
    EXPECT_FALSE(PlayTune_IsPlaying());
    EXPECT_EQ(PlayerPanel_GetButton(), PLAYER_STOPPED);
    EXPECT_EQ(messages, (std::vector<Shown>{{"ready play", "error"}}));
}

TEST_F(PlayerTest, TheViewFollowsAMeasureAtATimeAndNotBackRightAfterTheStart)
{
    Start(DemoCopy());
    Master_SetMeasNum(12);
    QuietProgress();
    Markers_SetStart(2, false);
    ClickButton();
    ASSERT_TRUE(PlayTune_IsPlaying());
    EXPECT_EQ(ScrollMeasures(), 2);
    const int32_t L = Latency(), M = Master_GetBeatNum() * Master_GetBeatClock();
    struct Step {
        int32_t clock;
        int measure;  // where the view is afterwards
    };
    const Step steps[] = {
        {L + M + 5, 2},      // the latency makes the first report a measure early: not back
        {L + 2 * M, 2},
        {L + 3 * M, 3},      // one measure on, the playing measure at the left edge
        {L + 3 * M + 100, 3},
        {L + 6 * M, 6},      // straight to the measure playing
        {L + 2 * M, 2},      // a loop back to the start, once following has begun
        {L - M - 1, 2},      // before measure 0: nothing
    };
    for (const Step& s : steps) {
        PlayerPanel_OnProgress(s.clock, false);
        Pump();
        EXPECT_EQ(ScrollMeasures(), s.measure) << s.clock;
    }
    // Scroll off leaves the view where it is.
    int px, py;
    PlayerPanel_GetPosition(&px, &py);
    Click(px + 20, py + 40);
    ASSERT_FALSE(PlayerPanel_GetOptions() & PLAYER_OPTION_SCROLL);
    PlayerPanel_OnProgress(L + 7 * M, false);
    Pump();
    EXPECT_EQ(ScrollMeasures(), 2);
    EXPECT_TRUE(PlayTune_IsPlaying());
}

TEST_F(PlayerTest, TheEndStopsPlaybackAndResetsTheButton)
{
    Start(DemoCopy());
    // Reported by the feeder thread: posted, acted on by the window.
    QuietProgress();
    ClickButton();
    ASSERT_TRUE(PlayTune_IsPlaying());
    for (int i = 0; i < 50; i++) PlayerPanel_OnProgress(i, false);
    PlayerPanel_OnProgress(60, true);
    EXPECT_TRUE(PlayTune_IsPlaying());
    EXPECT_TRUE(PumpUntil([] { return !PlayTune_IsPlaying(); }));
    EXPECT_EQ(PlayerPanel_GetButton(), PLAYER_STOPPED);

    // A real end: a fast one-measure range without Loop ends by itself.
    Composer_Shutdown();
    Start(DemoCopy());
    Master_Set(Master_GetBeatNum(), 960.0f, Master_GetBeatClock());
    Markers_SetEnd(1, false);
    int px, py;
    PlayerPanel_GetPosition(&px, &py);
    Click(px + 20, py + 24);
    ASSERT_FALSE(PlayerPanel_GetOptions() & PLAYER_OPTION_LOOP);
    ClickButton();
    ASSERT_TRUE(PlayTune_IsPlaying());
    EXPECT_TRUE(PumpUntil([] { return !PlayTune_IsPlaying(); }, 5000));
    EXPECT_EQ(PlayerPanel_GetButton(), PLAYER_STOPPED);
}

TEST_F(PlayerTest, PlaybackRunsBetweenTheMarkers)
{
    Start(DemoCopy());
    Master_SetMeasNum(8);
    QuietProgress();
    Markers_SetStart(2, false);
    Markers_SetEnd(4, false);
    ClickButton();
    ASSERT_TRUE(PlayTune_IsPlaying());
    int32_t rate = 0;
    AudioOut_GetFormat(nullptr, &rate, nullptr, nullptr);
    EXPECT_EQ(SampleTune_GetEndSample(), Master_GetMeasureSample(4, rate));
    AudioOut_Lock();
    int32_t clock = SampleTune_GetClock();
    AudioOut_Unlock();
    EXPECT_GE(clock, Master_GetClock(2, 0, 0));
    EXPECT_LT(clock, Master_GetClock(4, 0, 0));
    ClickButton();

    // Without markers: the song's play measure.
    Markers_Clear();
    Master_SetLastMeas(5);
    ClickButton();
    EXPECT_EQ(SampleTune_GetEndSample(), Master_GetMeasureSample(5, rate));
    ClickButton();
}

TEST_F(PlayerTest, MarkerStripSetsClearsAndAdjusts)
{
    Start(DemoCopy());
    Master_SetMeasNum(8);
    Mouse(MSG_MOUSEMOVE, 300, 200);
    const int W = View_GetPixelsPerBeat() * Master_GetBeatNum();
    const int left = Panels_GetLayout().marker_strip.left, y = 98;
    auto click = [&](int measure, bool right_half) {
        Click(left + W * measure + (right_half ? W - 4 : 4), y);
    };
    click(1, false);
    EXPECT_EQ(Markers_GetStart(), 1);
    EXPECT_EQ(Markers_GetEnd(), -1);
    click(1, false);
    EXPECT_EQ(Markers_GetStart(), 0);
    click(1, true);
    EXPECT_EQ(Markers_GetEnd(), 2);
    click(2, false);
    EXPECT_EQ(Markers_GetStart(), 2);
    EXPECT_EQ(Markers_GetEnd(), 3);
    click(0, true);
    EXPECT_EQ(Markers_GetEnd(), 1);
    EXPECT_EQ(Markers_GetStart(), 0);
    // The setters keep the markers inside the song.
    Markers_SetStart(50, false);
    EXPECT_EQ(Markers_GetStart(), 7);
    EXPECT_EQ(Markers_GetEnd(), 8);
    Markers_SetEnd(-3, false);
    EXPECT_EQ(Markers_GetEnd(), 1);
    EXPECT_EQ(Markers_GetStart(), 0);
    // Past the song's end the strip takes no click.
    Master_SetMeasNum(1);
    Markers_Clear();
    click(1, false);
    click(1, true);
    EXPECT_EQ(Markers_GetEnd(), -1);
    EXPECT_EQ(Markers_GetStart(), 0);
}

TEST_F(PlayerTest, RepeatMenuSetsRepeatAndLastAndMarksTheSongModified)
{
    Start(DemoCopy());
    Master_SetMeasNum(8);
    Mouse(MSG_MOUSEMOVE, 300, 200);
    const int W = View_GetPixelsPerBeat() * Master_GetBeatNum();
    const int x = Panels_GetLayout().marker_strip.left + W + 40, y = 98;
    auto open = [&] {
        Mouse(MSG_MOUSEMOVE, x, y);
        Mouse(MSG_RBUTTONDOWN, x, y);
        Mouse(MSG_RBUTTONUP, x, y);
        ASSERT_TRUE(RepeatMenu_IsOpen());
    };
    // Items are 16 pixels high from 8 below the menu's top; the menu opens at (x − 44, y). Each
    // change is saved with the song, so closing must ask; an item that changes nothing does not.
    auto item = [&](int i, bool changes) {
        Project_SetModified(false);
        open();
        Click(x - 44 + 40, y + 16 + 16 * i);
        EXPECT_FALSE(RepeatMenu_IsOpen());
        EXPECT_EQ(Project_IsModified(), changes) << "item " << i;
        EXPECT_EQ(Title().back() == '*', changes) << Title();
    };
    item(1, true);  // Set LAST: after the measure clicked
    EXPECT_EQ(Master_GetLastMeas(), 2);
    item(0, true);  // Set Repeat
    EXPECT_EQ(Master_GetRepeatMeas(), 1);
    item(3, true);  // Cut LAST
    EXPECT_EQ(Master_GetLastMeas(), 0);
    item(2, true);  // Cut Repeat
    EXPECT_EQ(Master_GetRepeatMeas(), 0);
    item(2, false);
    // Leaving it more than 16 pixels above closes it without action.
    open();
    Mouse(MSG_MOUSEMOVE, x, y - 17);
    EXPECT_FALSE(RepeatMenu_IsOpen());
    EXPECT_EQ(Master_GetLastMeas(), 0);
    // Opened near the corner it is moved inside.
    RepeatMenu_Open(630, 470, 0);
    Mouse(MSG_MOUSEMOVE, 600, 430);
    EXPECT_TRUE(RepeatMenu_IsOpen());
}

TEST_F(PlayerTest, UnitListSelectsPaintsAndReorders)
{
    Start(DemoCopy());
    ASSERT_GE(Units_Count(), 4);
    const int name_x = 60, icon_x = 20;
    // A click on a name: current, the only one selected, heard at its basic key while held.
    Units_SetSelected(1);
    Mouse(MSG_MOUSEMOVE, name_x, RowY(2));
    Mouse(MSG_LBUTTONDOWN, name_x, RowY(2));
    EXPECT_EQ(Editing_GetCurrentUnit(), 2);
    EXPECT_EQ(OpSound_CountActive(), 1);
    Mouse(MSG_LBUTTONUP, name_x, RowY(2));
    for (int i = 0; i < Units_Count(); i++) EXPECT_EQ(Unit_Get(i)->selected, i == 2 ? 1 : 0) << i;

    // Ctrl paints the first row's new state onto the rows passed.
    Key(VK_CONTROL, true);
    Mouse(MSG_MOUSEMOVE, name_x, RowY(0));
    Mouse(MSG_LBUTTONDOWN, name_x, RowY(0));
    Mouse(MSG_MOUSEMOVE, name_x, RowY(1));
    Mouse(MSG_MOUSEMOVE, name_x, RowY(3));
    Mouse(MSG_LBUTTONUP, name_x, RowY(3));
    Key(VK_CONTROL, false);
    for (int i = 0; i < 4; i++) EXPECT_EQ(Unit_Get(i)->selected, 1) << i;
    EXPECT_EQ(Editing_GetCurrentUnit(), 2);

    // The icon column paints `played`.
    for (int i = 0; i < Units_Count(); i++) Unit_Get(i)->played = 1;
    Mouse(MSG_MOUSEMOVE, icon_x, RowY(1));
    Mouse(MSG_LBUTTONDOWN, icon_x, RowY(1));
    Mouse(MSG_MOUSEMOVE, icon_x, RowY(2));
    Mouse(MSG_LBUTTONUP, icon_x, RowY(2));
    EXPECT_EQ(Unit_Get(0)->played, 1);
    EXPECT_EQ(Unit_Get(1)->played, 0);
    EXPECT_EQ(Unit_Get(2)->played, 0);
    EXPECT_EQ(Unit_Get(3)->played, 1);

    // Dragged by its name a unit moves to the row where it is let go; both buttons cancel.
    const std::string before = UnitNames();
    const std::string first = Unit_Get(0)->name;
    Mouse(MSG_MOUSEMOVE, name_x, RowY(0));
    Mouse(MSG_LBUTTONDOWN, name_x, RowY(0));
    Mouse(MSG_MOUSEMOVE, name_x, RowY(2));
    Mouse(MSG_RBUTTONDOWN, name_x, RowY(2));
    Mouse(MSG_LBUTTONUP, name_x, RowY(2));
    Mouse(MSG_RBUTTONUP, name_x, RowY(2));
    EXPECT_EQ(UnitNames(), before);
    Mouse(MSG_LBUTTONDOWN, name_x, RowY(0));
    Mouse(MSG_MOUSEMOVE, name_x, RowY(2));
    Mouse(MSG_LBUTTONUP, name_x, RowY(2));
    EXPECT_STREQ(Unit_Get(2)->name, first.c_str());
    EXPECT_EQ(Editing_GetCurrentUnit(), 2);
    // Past the last unit: to the last row.
    Mouse(MSG_LBUTTONDOWN, name_x, RowY(2));
    Mouse(MSG_MOUSEMOVE, name_x, RowY(Units_Count() + 3));
    Mouse(MSG_LBUTTONUP, name_x, RowY(Units_Count() + 3));
    EXPECT_STREQ(Unit_Get(Units_Count() - 1)->name, first.c_str());
}

TEST_F(PlayerTest, ArrowKeysStepTheCurrentUnitAndTheRightClickOpensTheUnitMenu)
{
    Start(DemoCopy());
    ASSERT_GE(Units_Count(), 3);
    Mouse(MSG_MOUSEMOVE, 300, 200);
    Key(VK_DOWN, true);
    EXPECT_EQ(Editing_GetCurrentUnit(), 1);
    EXPECT_EQ(OpSound_CountActive(), 1);
    Key(VK_DOWN, false);
    Key(VK_UP, true);
    Key(VK_UP, false);
    Key(VK_UP, true);
    Key(VK_UP, false);
    EXPECT_EQ(Editing_GetCurrentUnit(), 0);

    Units_SetSelected(1);
    Mouse(MSG_MOUSEMOVE, 60, RowY(1));
    Mouse(MSG_RBUTTONDOWN, 60, RowY(1));
    EXPECT_FALSE(UnitMenu_IsOpen());
    Mouse(MSG_RBUTTONUP, 60, RowY(1));
    EXPECT_TRUE(UnitMenu_IsOpen());
    EXPECT_EQ(Editing_GetCurrentUnit(), 1);
    for (int i = 0; i < Units_Count(); i++) EXPECT_EQ(Unit_Get(i)->selected, i == 1 ? 1 : 0) << i;
    int left, top;
    UnitMenu_GetPosition(&left, &top);
    EXPECT_EQ(left, 16);
    EXPECT_EQ(top, RowY(1) - 8 + 16);  // below the row
    // Into the menu and on; beside it, it closes.
    Mouse(MSG_MOUSEMOVE, 60, top + 30);
    EXPECT_TRUE(UnitMenu_IsOpen());
    Mouse(MSG_MOUSEMOVE, 200, top + 30);
    EXPECT_FALSE(UnitMenu_IsOpen());
    // A row near the client bottom opens it above.
    const int bottom = Panels_GetLayout().client.bottom;
    UnitMenu_Open(16, bottom - 100, 0);
    UnitMenu_GetPosition(&left, &top);
    EXPECT_EQ(top, bottom - 180);
}

TEST_F(PlayerTest, MenuCommandsSayPlayingNowWhileCtrlZStaysSilent)
{
    Start(DemoCopy());
    QuietProgress();
    ClickButton();
    ASSERT_TRUE(PlayTune_IsPlaying());
    messages.clear();
    CtrlKey('Z');
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(boxes.empty());
    Command(CMD_UNDO);
    EXPECT_EQ(messages, (std::vector<Shown>{{"Playing Now..", "dorvak Arrange"}}));
    // So are the edit dialogs.
    messages.clear();
    for (unsigned command : {CMD_COPY_MEAS, CMD_EVENT_PAN, CMD_EVENT_VELOCITY, CMD_EVENT_VOLUME}) Command(command);
    EXPECT_EQ(messages, std::vector<Shown>(4, {"Playing Now..", "dorvak Arrange"}));
    ClickButton();
}

TEST_F(PlayerTest, LoadingAndInitialisingSilenceThePreviews)
{
    const std::string other = DemoCopy("other.dvarp");
    Start(DemoCopy());
    Mouse(MSG_MOUSEMOVE, 60, RowY(0));
    Mouse(MSG_LBUTTONDOWN, 60, RowY(0));
    ASSERT_EQ(OpSound_CountActive(), 1);
    // A drop while the button is held: the song is read anew.
    ASSERT_TRUE(ProjectFile_Load(window, other.c_str()));
    EXPECT_EQ(OpSound_CountActive(), 0);
    Mouse(MSG_LBUTTONUP, 60, RowY(0));

    Mouse(MSG_LBUTTONDOWN, 60, RowY(0));
    ASSERT_EQ(OpSound_CountActive(), 1);
    dialog_handler = [](Window* dialog, const char*) { TestHook_Click(dialog, IDOK); };
    ASSERT_TRUE(ProjectFile_Initialize(window));
    EXPECT_EQ(OpSound_CountActive(), 0);
    Mouse(MSG_LBUTTONUP, 60, RowY(0));
}

// The bytes that reached the disk driver: with Mute on and no unit played the song is silence (0,
// raised by 256 by the playback offset and by the previews' mix on alternate frames, sometimes
// both); the same with Mute turned off while playing sounds.
TEST_F(PlayerTest, MuteSilencesUnplayedUnitsOnTheDevice)
{
    auto record = [this](bool unmute) {
        const std::string path = home.File("device.raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
        Start(DemoCopy());
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_DISKAUDIOFILE");
        int32_t bits = 0;
        AudioOut_GetFormat(nullptr, nullptr, &bits, nullptr);
        EXPECT_EQ(bits, 16);
        for (int i = 0; i < Units_Count(); i++) Unit_Get(i)->played = 0;
        ClickButton();
        EXPECT_TRUE(PlayTune_IsPlaying());
        if (unmute) {
            int px, py;
            PlayerPanel_GetPosition(&px, &py);
            Click(px + 20, py + 56);
            EXPECT_FALSE(PlayerPanel_GetOptions() & PLAYER_OPTION_MUTE);
        }
        // A second of the song at least (halves of 10 ms at the default buffer).
        const int64_t refills = AudioOut_GetRefills();
        EXPECT_TRUE(PumpUntil([&] { return AudioOut_GetRefills() >= refills + 100; }, 5000));
        ClickButton();
        Composer_Shutdown();
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> device((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::filesystem::remove(path);
        return device;
    };
    auto silent = [](const std::vector<uint8_t>& device) {
        for (size_t at = 0; at + 1 < device.size(); at += 2) {
            int16_t v;
            std::memcpy(&v, &device[at], 2);
            if (v != 0 && v != 256 && v != 512) return false;
        }
        return true;
    };
    const std::vector<uint8_t> muted = record(false);
    EXPECT_GT(muted.size(), 100000u);
    EXPECT_TRUE(silent(muted));
    const std::vector<uint8_t> unmuted = record(true);
    EXPECT_GT(unmuted.size(), 100000u);
    EXPECT_FALSE(silent(unmuted));
}

// The feeder thread reports while the window works: it only stores and posts, the window follows,
// paints `played`, toggles Mute and Loop and draws (run it under ThreadSanitizer too).
TEST_F(PlayerTest, PlaybackRunsWhileTheWindowWorks)
{
    Start(DemoCopy());
    Master_Set(Master_GetBeatNum(), 480.0f, Master_GetBeatClock());
    ClickButton();
    ASSERT_TRUE(PlayTune_IsPlaying());
    int px, py;
    PlayerPanel_GetPosition(&px, &py);
    const uint32_t start = Clock_GetTicks();
    int64_t redraws = Frame_GetRedrawCount();
    for (int i = 0; Clock_GetTicks() - start < 2000; i++) {
        Mouse(MSG_MOUSEMOVE, 20, RowY(i % 3));
        Mouse(MSG_LBUTTONDOWN, 20, RowY(i % 3));
        Mouse(MSG_LBUTTONUP, 20, RowY(i % 3));
        if (i % 5 == 0) Click(px + 20, py + 56);
        if (i % 7 == 0) Click(px + 20, py + 24);
        Pump(5);
    }
    EXPECT_GT(Frame_GetRedrawCount(), redraws);
    EXPECT_GT(ScrollMeasures(), 0);
    if (PlayTune_IsPlaying()) ClickButton();
    EXPECT_FALSE(PlayTune_IsPlaying());
}

// The playhead: a line at the clock heard (the reported clock less the latency) over the rulers,
// the unit rows and the grid, moved by every report; after the stop it stays, faded, until an
// edit or a scroll.
TEST_F(PlayerTest, ThePlayheadMovesWithEveryReportAndStaysFadedUntilAnEditOrAScroll)
{
    Start(DemoCopy());
    QuietProgress();
    const PanelsLayout& layout = Panels_GetLayout();
    const uint32_t playing = static_cast<uint32_t>(Draw_PixelFromColor(PLAYHEAD_COLOR_PLAYING));
    const uint32_t stopped = static_cast<uint32_t>(Draw_PixelFromColor(PLAYHEAD_COLOR_STOPPED));
    // The line's two columns at a clock, from the ruler's top to the grid's bottom.
    auto line_at = [&](int32_t clock, uint32_t pixel) {
        const int x = View_ClockToX(clock);
        for (int y : {layout.grid.top + 2, layout.marker_strip.top + 4, layout.selection_strip.top + 4,
                      layout.unit_rows.top + 8, layout.grid.bottom - 1}) {
            if (Pixel(x, y) != pixel || Pixel(x + 1, y) != pixel) return false;
        }
        return Pixel(x - 8, layout.unit_rows.top + 8) != pixel && Pixel(x + 8, layout.unit_rows.top + 8) != pixel;
    };
    ClickButton();
    ASSERT_TRUE(PlayTune_IsPlaying());
    const int32_t L = Latency();
    for (int32_t clock : {480, 500, 960}) {
        const int64_t redraws = Frame_GetRedrawCount();
        PlayerPanel_OnProgress(L + clock, false);
        Pump();
        EXPECT_GT(Frame_GetRedrawCount(), redraws) << clock;  // within one measure, too
        EXPECT_TRUE(line_at(clock, playing)) << clock;
    }
    ClickButton();
    ASSERT_FALSE(PlayTune_IsPlaying());
    EXPECT_TRUE(line_at(960, stopped));
    Mouse(MSG_MOUSEMOVE, 300, 300);
    EXPECT_TRUE(line_at(960, stopped));
    // A note written: gone.
    const int row = layout.unit_rows.top + 8, cell = layout.unit_rows.left + 12 * 20 + 2;
    Click(cell, row);
    EXPECT_EQ(Title().back(), '*');
    EXPECT_FALSE(line_at(960, stopped));
    EXPECT_FALSE(line_at(960, playing));

    // Again, then a beat's scroll: gone.
    ClickButton();
    PlayerPanel_OnProgress(L + 960, false);
    Pump();
    ClickButton();
    EXPECT_TRUE(line_at(960, stopped));
    Key(VK_RIGHT, true);
    Key(VK_RIGHT, false);
    EXPECT_EQ(ScrollBar_GetOffset(Panels_GetGridScrollBar()), View_GetPixelsPerBeat());
    EXPECT_FALSE(line_at(960, stopped));
    EXPECT_EQ(Playhead_GetState(), PLAYHEAD_NONE);
    EXPECT_TRUE(messages.empty());
}

// What is heard lags the reports by the latency: nothing before the start, and the end of the song
// still sounding after the jump back to the repeat measure.
TEST_F(PlayerTest, ThePlayheadStandsWhereTheSoundIsAlsoAcrossTheLoop)
{
    Start(DemoCopy());
    QuietProgress();
    const int32_t M = Master_GetBeatNum() * Master_GetBeatClock();
    Master_SetRepeatMeas(1);
    const int32_t E = Master_GetPlayMeas() * M, R = M, L = Latency();
    ASSERT_GT(L, 100);
    ClickButton();
    ASSERT_TRUE(PlayTune_IsPlaying());
    struct Step {
        int32_t reported, heard;
    };
    const Step steps[] = {
        {L / 2, 0},                 // nothing heard yet: the start
        {L + 960, 960},
        {E - 1, E - 1 - L},
        {R + 100, E - L + 100},     // looped: the song's end still sounds
        {R + L + 50, R + 50},
        {R + 30, E - L + 30},       // and after the next jump back
    };
    for (const Step& s : steps) {
        PlayerPanel_OnProgress(s.reported, false);
        Pump();
        EXPECT_EQ(Playhead_GetClock(), s.heard) << s.reported;
    }
    EXPECT_EQ(Playhead_GetState(), PLAYHEAD_PLAYING);
    ClickButton();
    EXPECT_EQ(Playhead_GetState(), PLAYHEAD_STOPPED);
}

}  // namespace
