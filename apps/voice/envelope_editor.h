// The envelope panel: the current voice's attack points as a filled curve, edited with the mouse.
// User-interface thread only.
#pragma once

struct Voice;

void EnvelopePanel_Init();
void EnvelopePanel_Draw();
// The panel as a control of the frame's dispatch: takes the mouse (true) or declines.
bool Envelope_Mouse();
// Hundredths of a second per column of the envelope view: 1 while the envelope is shorter than
// two seconds, else enough to show it whole; held while a point is dragged.
int Envelope_Scale(const Voice& voice);
// The slot of the current voice's envelope point under the mouse, or -1.
int Envelope_PointAt();
