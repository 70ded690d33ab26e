// Whether a song plays, as the commands that change the song ask it: the player panel starts and
// stops playback, everything else only asks. User-interface thread only.
#pragma once

struct Window;

// False, after showing "Playing Now.." with the title as caption, while a song plays.
bool PlayState_CheckNotPlaying(Window* window);
