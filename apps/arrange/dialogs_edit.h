// The composer's edit dialogs: "DLG_EVENTVOLUME" (transpose, pan, velocity or volume over a
// range), "DLG_SCOPE" (the selection as positions) and "DLG_COPYMEAS" (measures of the current
// unit copied elsewhere). Positions are typed as measure, beat and clock in steps of 20 clocks.
// A value that is not a finite number, or a position or count outside the song, shows its message
// and keeps the dialog open. User-interface thread only.
#pragma once

struct Window;

enum EventVolumeMode {
    EVENT_VOLUME_TRANSPOSE = 0,  // key events, the value in semitones
    EVENT_VOLUME_PAN = 1,
    EVENT_VOLUME_VELOCITY = 2,
    EVENT_VOLUME_VOLUME = 3,
};

// Dialog control numbers the tests drive.
enum : int {
    EDIT_DLG_FROM_MEAS = 1024,
    EDIT_DLG_FROM_BEAT = 1084,
    EDIT_DLG_FROM_CLOCK = 1085,
    EDIT_DLG_TO_MEAS = 1025,
    EDIT_DLG_TO_BEAT = 1086,
    EDIT_DLG_TO_CLOCK = 1087,
    EDIT_DLG_DEST_MEAS = 1027,
    EDIT_DLG_DEST_BEAT = 1088,
    EDIT_DLG_DEST_CLOCK = 1028,
    EDIT_DLG_TIMES = 1124,
    EDIT_DLG_VALUE = 1125,
    EDIT_DLG_VALUE_STEP = 1097,
    EDIT_DLG_UNITS = 1032,
    EDIT_DLG_ALL = 1004,
    EDIT_DLG_TITLE = 1095,
    EDIT_DLG_CLOCK_PER_BEAT = 1031,
};

// Each refuses while a song plays ("Playing Now..") and returns whether Ok changed something
// (the change is one undo step). The unit dialogs close at once without a current unit.
bool EventVolumeDialog_Open(Window* owner, int mode);
bool ScopeDialog_Open(Window* owner);
bool CopyMeasDialog_Open(Window* owner);
