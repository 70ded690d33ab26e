// The keyboard panel and the audition: 88 keys with their scroll bar, played with the mouse (a
// drag glides) or the space bar, 32 computer keys from the octave base, the octave column and
// the velocity slider. Every note is an operation sound of unit 0's tones.
#include "apps/voice/keyboard_panel.h"

#include <cstring>

#include "apps/voice/resources.h"
#include "apps/voice/voice_draw.h"
#include "apps/voice/voice_edit.h"
#include "apps/voice/voice_focus.h"
#include "engine/audio/op_sound.h"
#include "engine/materials/key_ratio.h"
#include "framework/draw.h"
#include "framework/input.h"
#include "framework/scroll_bar.h"
#include "platform/window.h"

constexpr int32_t KEYBOARD_CONTENT = KEY_COUNT * KEY_ROW_HEIGHT;  // 704
// 18 rows of 8 pixels, so the view opens with key 69 at its top.
constexpr int32_t KEYBOARD_START_OFFSET = 144;
// A key's note is the key + 21: key 0 is note 21 and key 87 is note 108.
constexpr int32_t KEY_NOTE_MAX = 108;  // the top key's note
constexpr int32_t NOTE_TAIL_MS = 100;
constexpr int32_t AUTOSCROLL_FRAMES = 5;     // frames between scroll steps after the first
constexpr int KEY_AREA_LEFT = 532;
constexpr int OCTAVE_LEFT = 509, OCTAVE_RIGHT = 520;

// Entry i plays key octave_base + i, so the order here is the tuning, one semitone per entry. With
// base 48, Z plays key 48 and P plays key 79.
static const unsigned kComputerKeys[COMPUTER_KEY_COUNT] = {
    'Z', 'S', 'X', 'C', 'F', 'V', 'G', 'B', 'N', 'J', 'M', 'K', VK_OEM_COMMA, 'L', VK_OEM_PERIOD, 'Q',
    '2', 'W', '3', 'E', 'R', '5', 'T', '6', 'Y', '7', 'U', 'I', '9', 'O', '0', 'P',
};

static KeyboardState g_keys;
static ScrollBar g_bar;
// Frames still to wait before the next scroll step; 0 lets the next one happen at once.
static int g_autoscroll = 0;
static int g_velocity_look = LOOK_NORMAL;

const KeyboardState* Keyboard_GetState() { return &g_keys; }
ScrollBar* KeyboardPanel_GetBar() { return &g_bar; }
int32_t Keyboard_GetScrollOffset() { return ScrollBar_GetOffset(&g_bar); }

// ---- marks ----------------------------------------------------------------------------------

static bool ValidKey(int32_t key) { return key >= 0 && key < KEY_COUNT; }

static void Mark(int32_t key, bool on)
{
    // The upper computer keys of the highest octave lie above the keyboard: nothing to show.
    if (!ValidKey(key)) return;
    // The bits run from the top key down, highest bit first: key 87 is 0x80 of byte 0, and key 48
    // is bit 39, which is 0x01 of byte 4. Keyboard_IsMarked must use the same layout.
    const int32_t bit = KEY_COUNT - 1 - key;
    const uint8_t mask = static_cast<uint8_t>(0x80u >> (bit % 8));
    if (on) g_keys.marks[bit / 8] |= mask;
    else g_keys.marks[bit / 8] &= static_cast<uint8_t>(~mask);
}

static void ClearMarks() { memset(g_keys.marks, 0, sizeof(g_keys.marks)); }

bool Keyboard_IsMarked(int32_t key)
{
    if (!ValidKey(key)) return false;
    const int32_t bit = KEY_COUNT - 1 - key;
    return (g_keys.marks[bit / 8] & (0x80u >> (bit % 8))) != 0;
}

// ---- notes ----------------------------------------------------------------------------------

float Note_Ratio(int32_t key)
{
    const UnitRecord* unit = VoiceEdit_GetUnit();
    // Pitch is counted in 1/256 semitone, so the argument is the distance from the unit's basic
    // key. Key 48 is note 69, or 17664, and gives 0 when the basic key is 17664 too.
    return KeyRatio_Get((key + 21) * 256 - (unit ? unit->material.basic_key : VOICE_UNIT_KEY));
}

int32_t Note_Start(int32_t key) { return Note_StartAt(key, g_keys.velocity, 1.0f); }

// Returns the serial by which the note is later released or glided, or -1 when there is no unit to
// play. `bend` multiplies the pitch ratio, so 1.0 leaves the key's own pitch.
int32_t Note_StartAt(int32_t key, int32_t velocity, float bend)
{
    UnitRecord* unit = VoiceEdit_GetUnit();
    if (!unit) return -1;
    return OpSound_Start(unit->material.tones.get(), unit->material.voice_count, 1, Note_Ratio(key) * bend,
                         NOTE_TAIL_MS, -1, velocity);
}

void Keyboard_SetMark(int32_t key, bool on) { Mark(key, on); }

void Note_Release(int32_t serial) { OpSound_Stop(serial, false); }

// Cuts the mouse note off and starts the last clicked key in its place.
static void RestartMouseNote()
{
    // The old note must be stopped before its serial is overwritten, or nothing could reach it any
    // more.
    OpSound_Stop(g_keys.mouse_note, true);
    g_keys.mouse_note = Note_Start(g_keys.last_key);
    ClearMarks();
    Mark(g_keys.last_key, true);
}

// Ends both kinds of mouse note, the dragged one and the one held with the space bar, and gives
// the mouse free for the other controls.
static void EndMouseNote()
{
    Note_Release(g_keys.mouse_note);
    g_keys.mouse_note = -1;
    ClearMarks();
    g_focus.drag = 0;
}

void KeyboardPanel_ScrollTo(int note)
{
    // While the layout still has no height for the keyboard, a height derived from VOICE_HEIGHT
    // stands in.
    const int panel = g_layout.keyboard.bottom > g_layout.keyboard.top ? g_layout.keyboard.bottom - g_layout.keyboard.top
                                                                        : VOICE_HEIGHT - 48;
    // Puts the middle of the note's row at the middle of the panel: note 69 in a panel of 400
    // pixels gives 312 + 4 - 200 = 116.
    int offset = KEY_ROW_HEIGHT * (KEY_NOTE_MAX - note) + KEY_ROW_HEIGHT / 2 - panel / 2;
    // The lower limit comes last, so a panel taller than the content ends at offset 0 and not at a
    // negative one.
    offset = offset > KEYBOARD_CONTENT - panel ? KEYBOARD_CONTENT - panel : offset;
    ScrollBar_SetOffset(&g_bar, offset < 0 ? 0 : offset);
}

// ---- set-up ---------------------------------------------------------------------------------

void Audition_Init()
{
    // Only the velocity and the computer keys are set here; KeyboardPanel_Init sets the rest of
    // g_keys, so both calls are needed.
    g_keys.velocity = 104;
    for (int32_t i = 0; i < COMPUTER_KEY_COUNT; i++) g_keys.keys[i] = {kComputerKeys[i], 0, -1};
}

void KeyboardPanel_Init()
{
    ScrollBar_Init(&g_bar);
    ScrollBar_SetSurface(&g_bar, SLOT_SCROLL_V, 1);
    ScrollBar_SetLength(&g_bar, KEYBOARD_CONTENT);
    ScrollBar_SetSteps(&g_bar, KEY_ROW_HEIGHT, KEY_ROW_HEIGHT);
    ScrollBar_SetOffset(&g_bar, KEYBOARD_START_OFFSET);
    ClearMarks();
    g_keys.octave_base = 48;
    // A valid key from the start, because the space bar plays the last key even before the first
    // click.
    g_keys.last_key = 48;
    g_keys.mouse_note = -1;
    g_keys.octave_hover = -1;
    g_autoscroll = 0;
    g_velocity_look = LOOK_NORMAL;
}

// ---- the computer keys ----------------------------------------------------------------------

bool Audition_Keys()
{
    bool changed = false;
    for (int32_t i = 0; i < COMPUTER_KEY_COUNT; i++) {
        ComputerKey& key = g_keys.keys[i];
        // Release goes by the held state, so a key that is no longer down ends its note in the
        // next pass.
        if (key.playing && !Input_KeyHeld(key.code)) {
            Note_Release(key.serial);
            Mark(g_keys.octave_base + i, false);
            key.playing = 0;
            key.serial = -1;
            changed = true;
        } else if (!key.playing && Input_KeyPressed(key.code)) {
            key.serial = Note_Start(g_keys.octave_base + i);
            // Set even when no note could start and the serial is -1, so that letting go still
            // takes the mark away.
            key.playing = 1;
            Mark(g_keys.octave_base + i, true);
            changed = true;
        }
    }
    return changed;
}

// Releases the notes of the computer keys only; the mouse note keeps its serial and ends through
// EndMouseNote. A key still held down stays silent until it is pressed anew.
void Audition_StopAll()
{
    ClearMarks();
    for (ComputerKey& key : g_keys.keys) {
        if (!key.playing) continue;
        Note_Release(key.serial);
        key.playing = 0;
        key.serial = -1;
    }
}

void Audition_ShiftOctave(bool up)
{
    int32_t base = g_keys.octave_base + (up ? 12 : -12);
    // Stays within 0 and OCTAVE_BASE_MAX: from 48 a shift gives 60 or 36, and a shift down from 0
    // changes nothing.
    g_keys.octave_base = base < 0 ? 0 : base > OCTAVE_BASE_MAX ? OCTAVE_BASE_MAX : base;
}

// ---- the mouse ------------------------------------------------------------------------------

// Pixels from the top of the keyboard's content to the mouse.
static int ContentPosition() { return g_layout.mouse_y + ScrollBar_GetOffset(&g_bar) - g_layout.keyboard.top; }

// `x_right` is included but the bottom edge is not, which is why Keyboard_Mouse passes the panel's
// right edge less one.
static bool InsidePanel(int x_left, int x_right)
{
    const int mx = g_layout.mouse_x, my = g_layout.mouse_y;
    return mx >= x_left && mx <= x_right && my >= g_layout.keyboard.top && my < g_layout.keyboard.bottom;
}

static void AutoScroll()
{
    const int my = g_layout.mouse_y;
    const Rect& panel = g_layout.keyboard;
    if (my >= panel.top && my < panel.bottom) {
        // Back inside, the wait is dropped, so the next time the pointer leaves the panel it
        // scrolls at once.
        g_autoscroll = 0;
    } else if (g_autoscroll > 0) {
        g_autoscroll--;
    } else {
        ScrollBar_ScrollBy(&g_bar, panel.bottom - panel.top, my < panel.top ? -1.0f : 1.0f);
        // After a step the next five frames only count down, and the sixth scrolls again.
        g_autoscroll = AUTOSCROLL_FRAMES;
    }
}

bool Keyboard_Mouse()
{
    if (g_focus.drag == 1) {
        int p = ContentPosition();
        // A drag may leave the panel, so the position is held within the content; its last pixel,
        // 703, is row 87 and so key 0.
        p = p < 0 ? 0 : p > KEYBOARD_CONTENT - 1 ? KEYBOARD_CONTENT - 1 : p;
        // Rows count from the top and keys from the bottom: pixel 312 is row 39, which is key 48.
        g_keys.last_key = KEY_COUNT - 1 - p / KEY_ROW_HEIGHT;
        ClearMarks();
        Mark(g_keys.last_key, true);
        // Bends the sounding note to the new key instead of starting another, which makes the drag
        // a glide.
        OpSound_SetPitch(g_keys.mouse_note, Note_Ratio(g_keys.last_key));
        if (Input_LeftHeld()) AutoScroll();
        else EndMouseNote();
        return true;
    }
    if (g_focus.drag == 2) {
        if (!Input_KeyHeld(VK_SPACE)) EndMouseNote();
        return true;
    }
    if (Input_KeyPressed(VK_SPACE)) {
        RestartMouseNote();
        g_focus.drag = 2;
        return true;
    }
    if (!InsidePanel(KEY_AREA_LEFT, g_layout.keyboard.right - 1)) return false;
    if (Input_LeftPressed()) {
        // Below the lowest key of a tall window there is no key to play.
        const int p = ContentPosition();
        // The press is still taken, so no other control acts on it.
        if (p < 0 || p >= KEYBOARD_CONTENT) return true;
        g_keys.last_key = KEY_COUNT - 1 - p / KEY_ROW_HEIGHT;
        RestartMouseNote();
        g_autoscroll = 0;
        g_focus.drag = 1;
    }
    return true;
}

bool Octave_Mouse()
{
    if (g_focus.drag == 1) {
        // The base was set by the press; the drag only keeps the mouse until the button is up.
        if (!Input_LeftHeld()) g_focus.drag = 0;
        return true;
    }
    g_keys.octave_hover = -1;
    if (!InsidePanel(OCTAVE_LEFT, OCTAVE_RIGHT)) return false;
    // Band h covers twelve rows: rows 37 to 48 give 3, hence base 36. The fourth computer key then
    // plays key 39, the band's lowest row.
    const int h = (84 - ContentPosition() / KEY_ROW_HEIGHT) / 12;
    // Higher bands get no highlight, but a press there still sets the base, within its limits.
    if (h >= 0 && h <= 5) g_keys.octave_hover = h;
    if (Input_LeftPressed()) {
        int32_t base = 12 * h;
        g_keys.octave_base = base < 0 ? 0 : base > OCTAVE_BASE_MAX ? OCTAVE_BASE_MAX : base;
        g_focus.drag = 1;
    }
    return true;
}

// The knob moves one pixel for two steps of velocity: 104 puts it at x = 556. Drawing and hit test
// share this position.
static int VelocityKnobX() { return 496 + g_keys.velocity / 2 + 8; }

bool Velocity_Mouse()
{
    const int b = g_layout.bottom;
    if (g_focus.drag == 1) {
        if (Input_LeftHeld() && Input_RightHeld()) {
            // Both buttons together cancel the drag and bring back the velocity it started with.
            g_keys.velocity = g_focus.index;
            g_focus.drag = 0;
            g_velocity_look = LOOK_NORMAL;
            return true;
        }
        int position = g_focus.value + g_layout.mouse_x - g_focus.mouse_x;
        // Undoes the sum stored in g_focus.value at the press: 104 was stored as 564, and 2 × 68 -
        // 32 is 104 again. Three pixels to the right make it 110.
        int velocity = 2 * (position - 496) - 32;
        g_keys.velocity = velocity < 0 ? 0 : velocity > 128 ? 128 : velocity;
        if (!Input_LeftHeld()) {
            g_focus.drag = 0;
            g_velocity_look = LOOK_NORMAL;
        }
        return true;
    }
    if (g_focus.drag == 2) {
        if (!Input_RightHeld()) g_focus.drag = 0;
        return true;
    }
    // Cleared on each idle pass, so the hover look goes once the pointer has left the knob.
    g_velocity_look = LOOK_NORMAL;
    if (!VoiceFocus_KnobHit(VelocityKnobX(), b - 22)) return false;
    g_focus.mouse_x = g_layout.mouse_x;
    g_focus.mouse_y = g_layout.mouse_y;
    if (Input_LeftPressed()) {
        g_focus.value = 496 + g_keys.velocity / 2 + 16;
        g_focus.index = g_keys.velocity;  // what a cancel restores
        g_velocity_look = LOOK_PRESSED;
        g_focus.drag = 1;
    } else if (Input_RightPressed()) {
        g_focus.drag = 2;  // no one-shot action: wait for the button
    } else {
        g_velocity_look = LOOK_HOVER;
    }
    return true;
}

// ---- drawing --------------------------------------------------------------------------------

void VelocitySlider_Draw()
{
    const int b = g_layout.bottom;
    Draw_Sprite(496, b - 48, Piece_Rect(VKEYS_VELOCITY), SLOT_KEYBOARD);
    Draw_Sprite(VelocityKnobX(), b - 22, Piece_Rect(VSYMBOL_KNOB, g_velocity_look), SLOT_SYMBOL);
    VoiceDraw_Number(g_layout.velocity, 560, b - 40, g_keys.velocity, 3);
}

void KeyboardPanel_Draw()
{
    const Rect& panel = g_layout.keyboard;
    const int offset = ScrollBar_GetOffset(&g_bar);
    const Rect tile = Piece_Rect(VKEYS_TILE);
    Draw_TileVertical(panel, &tile, 1, offset, SLOT_KEYBOARD);
    ScrollBar_Draw(&g_bar);
    for (int b = 0; b <= 8; b++) {
        // The octave numbers stand 12 rows apart: b = 4 lies at row 48, which is note 60, and
        // reads 3. The margin of 12 pixels keeps a number that is partly scrolled off the top.
        const int y = 96 * b - offset;
        if (y >= -12 && y <= panel.bottom) VoiceDraw_Number(panel, 512, y, 7 - b, 2);
    }
    for (int r = 0; r < KEY_COUNT; r++) {
        if (!Keyboard_IsMarked(KEY_COUNT - 1 - r)) continue;
        // The mark's image depends on the row within the octave, as the key pattern repeats every
        // 12 rows.
        Draw_SpriteClipped(panel, KEY_AREA_LEFT, KEY_ROW_HEIGHT * r - offset, Piece_Rect(VKEYS_MARK, r % 12),
                           SLOT_KEYBOARD);
    }
    const UnitRecord* unit = VoiceEdit_GetUnit();
    if (unit) {
        // The whole semitones of the basic key give its row: 17664 / 256 is note 69, drawn at 312
        // pixels before scrolling.
        Draw_SpriteClipped(panel, 568, 8 * (108 - unit->material.basic_key / 256) - offset,
                           Piece_Rect(VKEYS_BASIC_KEY), SLOT_KEYBOARD);
    }
    for (int g = 0; g < 3; g++) {
        // The first piece starts at the row of the last computer key, octave_base + 31, and the
        // others follow an octave lower each. With base 48 that is key 79, row 8, pixel 64.
        Draw_SpriteClipped(panel, 510, 8 * (56 - g_keys.octave_base) + 96 * g - offset, Piece_Rect(VKEYS_LETTERS, g),
                           SLOT_KEYBOARD);
    }
    if (g_keys.octave_hover >= 0) {
        // The top of the band that Octave_Mouse found: 3 gives 296, which is row 37.
        Draw_SpriteClipped(panel, 509, 584 - 96 * g_keys.octave_hover - offset, Piece_Rect(VKEYS_BAND), SLOT_KEYBOARD);
    }
}
