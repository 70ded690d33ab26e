// The composer's dialogs for the song as a whole: the project settings with their size and length
// preview ("DLG_PROJECT"), the comment ("DLG_COMMENT"), the two delays ("DLG_DELAY") and the
// property display ("DLG_PROPERTY"). User-interface thread only.
//
// The *_Run functions show one dialog and store what Ok accepts (a refused value shows its
// message and keeps the dialog open); they return whether Ok closed it. The *Dialog_Edit
// launchers are the menu commands: they refuse while a song plays where the song's timing changes,
// and after Ok mark the project modified and bring the sound in line with the new values.
#pragma once

#include <cstdint>

struct Window;

// Beats per measure the project dialog offers, in the order of its list.
constexpr int32_t PROJECT_BEATS[] = {3, 4, 6, 5, 7, 15};
constexpr float PROJECT_TEMPO_MIN = 20.0f;
constexpr float PROJECT_TEMPO_MAX = 400.0f;
constexpr float PROJECT_TEMPO_UNREADABLE = 120.0f;
constexpr float DELAY_FREQUENCY_MAX = 100.0f;
constexpr float DELAY_RATE_MAX = 100.0f;

// Name (16 characters), beats, tempo 20 to 400 ("tempo (20 - 400)"), measures (0 gives "meas").
bool ProjectDialog_Run(Window* owner);
// The whole comment, any length.
bool CommentDialog_Run(Window* owner);
// Scale, frequency and rate 0 to 100 (negative values count as positive), group below the group
// count, of delay `slot`.
bool DelayDialog_Run(Window* owner, int32_t slot);
// Events and units used against their capacities; shows only.
void PropertyDialog_Run(Window* owner);
// The preview the project dialog shows for `measures` × `beats` at `tempo` in the build format:
// Kbytes of samples and seconds; both 0 when the tempo is 0.
void ProjectDialog_Preview(int32_t measures, int32_t beats, float tempo, int32_t channels, int32_t samples_per_second,
                           int32_t bits_per_sample, double* kbytes, double* seconds);

// Project button: refused while playing. After Ok the song grows to cover its last event, the
// name and zoom are shown again, the delays are prepared for the sound output ("ready delay
// tone" when they cannot be) and every unit's pitch steps follow the new tempo.
bool ProjectDialog_Edit(Window* window);
// Project › Comment: also while playing. Marks the project modified after Ok.
bool CommentDialog_Edit(Window* window);
// Project › Effect › Delay[slot]: refused while playing; after Ok the delays are prepared again.
bool DelayDialog_Edit(Window* window, int32_t slot);
