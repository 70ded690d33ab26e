// The wave side of the window: the monitor with the type tabs and the wave area (the coordinate
// editor), the harmonic list and its sliders, the voice column (switch, volume, clip lamp) and the
// preset column. User-interface thread only.
#pragma once

struct ScrollBar;

void WavePanels_Init();
ScrollBar* WavePanels_GetHarmonicBar();
void WavePanels_DrawMonitor();
void WavePanels_DrawHarmonics();
void WavePanels_DrawVoiceColumn();
void WavePanels_DrawWaveArea();
void WavePanels_DrawVoiceSwitch();
void WavePanels_DrawPresets();
// The controls of the frame's dispatch: each takes the mouse (true) or declines.
bool VoiceSwitch_Mouse();
bool Harmonics_Mouse();
bool Volume_Mouse();
bool Presets_Mouse();
bool WaveArea_Mouse();
bool Tabs_Mouse();
