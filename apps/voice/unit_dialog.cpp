// The unit dialog ("DLG_UNIT"): the basic key typed or moved by octaves, with what it means.
#include "apps/voice/unit_dialog.h"

#include <cstdio>
#include <cstdlib>

#include "apps/voice/keyboard_panel.h"
#include "apps/voice/resources.h"
#include "apps/voice/voice_edit.h"
#include "apps/voice/voice_shell.h"
#include "framework/language.h"
#include "framework/placement.h"
#include "platform/dialog.h"
#include "platform/window.h"

// Shows the unit's basic key as a whole note number, lets it be typed or stepped by 12, and writes
// it back on OK. The edit box is the only working state: the buttons read it and write it again,
// and the unit stays unchanged until OK, so Cancel has nothing to undo. The limits are the 88 keys
// of the keyboard, 21 + 87 = 108.
constexpr int32_t NOTE_MIN = 21, NOTE_MAX = 108;

// Text that is no number reads as 0. The step buttons then do nothing, as 12 and -12 are out of
// range, while OK raises it to 21.
static int ReadKeyBox(Window* dialog)
{
    char text[32] = "";
    Dialog_GetItemText(dialog, UNIT_KEY_EDIT, text, sizeof(text));
    return atoi(text);
}

static void WriteKeyBox(Window* dialog, int note)
{
    char text[32];
    snprintf(text, sizeof(text), "%d", note);
    Dialog_SetItemText(dialog, UNIT_KEY_EDIT, text);
}

static intptr_t UnitDialogProc(Window* dialog, unsigned message, uintptr_t wparam, intptr_t)
{
    UnitRecord* unit = VoiceEdit_GetUnit();
    switch (message) {
    case MSG_INITDIALOG:
        Window_Center(dialog);
        Language_TranslateDialog(dialog);
        Dialog_SetItemText(dialog, UNIT_KEY_MEANING,
                           VoiceShell_Text("The key that plays the voices as drawn. Every other key, here and in the "
                                      "composer's unit that plays this voice, sounds against it: 12 more plays "
                                      "everything an octave lower.",
                                      "音源を描いたままの高さで鳴らすキーです。ほかのキーは、ここでも作曲側で"
                                      "この音源を使うユニットでも、このキーを基準に鳴ります（12 上げると全体が 1 "
                                      "オクターブ下がります）。"));
        // The key is stored in 256ths of a note: 0x4500 / 256 = 69. A fraction is dropped here,
        // and OK then stores the whole note.
        WriteKeyBox(dialog, unit ? unit->material.basic_key / 256 : 69);
        return 1;
    case MSG_COMMAND:
        switch (LowWord(wparam)) {
        case UNIT_KEY_UP:
        case UNIT_KEY_DOWN: {
            int note = ReadKeyBox(dialog) + (LowWord(wparam) == UNIT_KEY_UP ? 12 : -12);
            // A step that would leave the range is ignored, not clamped: 100 + 12 = 112 leaves 100
            // in the box.
            if (note >= NOTE_MIN && note <= NOTE_MAX) WriteKeyBox(dialog, note);
            return 1;
        }
        case IDOK: {
            int note = ReadKeyBox(dialog);
            if (note <= NOTE_MIN - 1) note = NOTE_MIN;
            if (note >= NOTE_MAX + 1) note = NOTE_MAX;
            // Stored before the refresh, which works from the unit's record.
            if (unit) unit->material.basic_key = note * 256;
            VoiceEdit_RefreshSteps();
            KeyboardPanel_ScrollTo(note);
            Dialog_End(dialog, IDOK);
            return 1;
        }
        case IDCANCEL:
            Dialog_End(dialog, IDCANCEL);
            return 1;
        default:
            return 1;
        }
    default:
        return 0;
    }
}

void UnitDialog_Run(Window* window) { Dialog_Run(window, &VOICE_UNIT_DIALOG, UnitDialogProc, 0); }
