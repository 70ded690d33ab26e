// The demo song and the starter material library that the build writes beside the programs:
// voice instruments (.dvvoice), noise drums (.dvnoise) and two synthesised WAV sounds in
// "my_material/", and the demo project and tune made from them. Everything goes through the
// engine's own writers, so the files are exactly what the programs read and write.
//
// Build-time tool code: one thread, the song model of the process.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Folder of the material library inside the output folder, and the demo files beside it.
constexpr const char* DEMO_MATERIAL_FOLDER = "my_material";
constexpr const char* DEMO_PROJECT_FILE = "demo.dvarp";
constexpr const char* DEMO_TUNE_FILE = "demo.dvtune";

// Timing of the demo: 16 measures of 4 beats at 128 beats per minute, 30 seconds.
constexpr int32_t DEMO_MEASURES = 16;
constexpr float DEMO_TEMPO = 128.0f;
constexpr int32_t DEMO_REPEAT_MEASURE = 4;  // a looping player returns to the verse

// Key of the wave voices: a table cycle of 400 points at 44100 Hz (110.25 Hz) sounds as A2, so a
// key event names the note that is heard.
constexpr int32_t DEMO_WAVE_KEY = 45 << 8;

// Writes `path` through a temporary file that replaces it only when `write` succeeded on the
// open file; a failure is reported on stderr with the path.
bool DemoFile_Save(const std::string& path, bool (*write)(FILE* file, const void* context),
                   const void* context);

// Writes every .dvvoice instrument into `folder` (which exists). False after the first file that
// cannot be written; the reason is on stderr.
bool DemoVoices_Write(const std::string& folder);
// Writes every .dvnoise drum into `folder`. False as above.
bool DemoDrums_Write(const std::string& folder);
// Synthesises the WAV sounds and writes them into `folder`. False as above.
bool DemoSamples_Write(const std::string& folder);
// Key (semitone × 256) at which a synthesised sample sounds at its natural rate: what the unit's
// basic key is set to, so that key events name the note heard. 0x4500 for unpitched sounds.
int32_t DemoSamples_BasicKey(const char* file);

// Replaces the song with the demo, its units loaded from the material files in `material_folder`
// as the composer loads them. False, with the reason on stderr, when a material does not load or
// the event pool refuses an event. The song model must have been created.
bool DemoSong_Build(const std::string& material_folder);
