// What the frame pass draws over the editor after the drag feedback and before the panels: the
// outline of a note held with Shift, then the playhead. User-interface thread only.
#pragma once

void Overlays_Draw();
