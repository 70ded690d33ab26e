#include "apps/arrange/overlays.h"

#include "apps/arrange/playhead.h"

void Overlays_Draw() { Playhead_Draw(); }
