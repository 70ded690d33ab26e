/* libdorvak: the dorvak engine for games and tools. Loads tune (.dvtune) and project (.dvarp)
 * files and plays them through the sound device, looping or once, with fade-in and fade-out; or
 * renders them into the caller's buffers for programs that have their own audio output.
 *
 * Use:   dorvak_Ready(...)            once, at start-up: the output format and the device
 *        dorvak_Tune_Load(...)        a file
 *        dorvak_Tune_Play(0, 0)       ...dorvak_Tune_Stop() / dorvak_Tune_Fadeout(ms)
 *        dorvak_Release()             at exit
 *
 * Results: functions returning int32_t give non-zero for success and 0 for failure, unless said
 * otherwise. Every call that fails rewrites the last-error text (dorvak_Tune_GetLastError) with
 * its reason; a successful call leaves it as it was, except dorvak_Tune_Load (below).
 *
 * Threads: the library keeps one engine per process. dorvak_Ready, dorvak_ResetSampling and
 * dorvak_Release belong to one thread (the program's main thread) and must not be called from
 * the position callback (they refuse). Every dorvak_Tune_* function and dorvak_GetQuality may be
 * called from any thread, the position callback included; calls are serialised inside.
 *
 * The position callback runs on the library's playback thread, after every refill of the device
 * buffer, while a device is open. It must return quickly: the device waits for it.
 *
 * Memory: texts returned are owned by the library and stay valid until the next load, reset or
 * release. Buffers passed in stay the caller's.
 *
 * Installed with the library: this header, libdorvak.so and the pkg-config file dorvak.pc
 * (`pkg-config --cflags --libs dorvak`).
 */
#ifndef DORVAK_H
#define DORVAK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define DORVAK_API __attribute__((visibility("default")))
#else
#define DORVAK_API
#endif

/* Called with the play position in clocks (the song's clock counted from measure 0) and an end
 * flag: non-zero once a tune that does not loop has passed its end, or a fade-out has reached
 * silence. The library stops such a tune after the callback returns, if the callback did not.
 * The return value is ignored (return 1). */
typedef int32_t (*dorvak_PositionCallback)(int32_t clock, int32_t end);

/* Readies the engine at an output format and opens the sound device.
 *   window               the owner window, opaque; may be null (this platform needs none)
 *   channels             1 or 2
 *   samples_per_second   11025, 22050 or 44100
 *   bits_per_sample      8 or 16
 *   buffer_seconds       length of each half of the device buffer, 0.01 to 1.0; 0 opens no device
 *                        (render only: dorvak_Tune_Render works, dorvak_Tune_Play fails)
 *   direct_sound         1: a looping buffer of two halves; 0: two buffers queued in turn
 *   callback             position callback, or null
 * Fails for other values, when already ready, or when no sound device can be opened (then
 * nothing stays open). Main thread only. */
DORVAK_API int32_t dorvak_Ready(void* window, int32_t channels, int32_t samples_per_second, int32_t bits_per_sample,
                                float buffer_seconds, int32_t direct_sound, dorvak_PositionCallback callback);

/* Changes the format and the device with the same arguments as dorvak_Ready (which it is, when
 * the engine is not ready yet): stops playback, closes the device, opens it anew and prepares the
 * loaded tune for the new format. Invalid arguments fail and change nothing; when the new device
 * cannot be opened the result is 0 and the engine stays ready for rendering at the new format.
 * Main thread only. */
DORVAK_API int32_t dorvak_ResetSampling(void* window, int32_t channels, int32_t samples_per_second,
                                        int32_t bits_per_sample, float buffer_seconds, int32_t direct_sound,
                                        dorvak_PositionCallback callback);

/* Stops playback, closes the device and frees the engine and the loaded tune. Safe to call when
 * not ready. Main thread only. */
DORVAK_API void dorvak_Release(void);

/* Loads a tune or project file (told apart by its contents), replacing the loaded one and
 * stopping its playback, and prepares it for the running format.
 *   module          opaque, unused on this platform; pass null
 *   resource_type   null to read `path` as a file; otherwise `path` names a block of this type
 *                   added with dorvak_Resource_Add
 *   path            the file path or resource name
 * On failure no tune is loaded and dorvak_Tune_GetLastError() says why: the reader's short code
 * ("read file.", "open read.") and, on a second line, the cause in a user's words ("the file ends
 * early", "No such file or directory", "not a regular file ..."). On success the last-error
 * text is empty, or "ready delay tone" when a delay of the tune could not be prepared (it would be
 * longer than the engine allows, or memory ran out): the tune plays with that delay silent.
 * Needs dorvak_Ready. */
DORVAK_API int32_t dorvak_Tune_Load(void* module, const char* resource_type, const char* path);

/* The reason for the last failure of any call: a short English text, empty when there was none
 * (or after a load that succeeded without a warning). Never null. */
DORVAK_API const char* dorvak_Tune_GetLastError(void);

/* Adds a tune or project held in memory as a resource that dorvak_Tune_Load(NULL, type, name)
 * loads, for a game that carries its songs inside itself. `type` and `name` are compared without
 * regard to ASCII case; adding the same type and name again replaces the block. The library
 * copies the `size` bytes of `data` (and both names): the caller's memory is free again on return.
 * Fails for a null or empty name or type, null data or a size below 1. Any thread. */
DORVAK_API int32_t dorvak_Resource_Add(const char* type, const char* name, const void* data, int32_t size);

/* The loaded tune's name; empty when no tune is loaded or it has no name. Never null. */
DORVAK_API const char* dorvak_Tune_GetName(void);

/* The loaded tune's comment, or null when it has none (or no tune is loaded). */
DORVAK_API const char* dorvak_Tune_GetComment(void);

/* The loaded tune's timing: beats per measure, tempo in beats per minute, clocks per beat and
 * measures (each output may be null). Zeros and 0 when no tune is loaded. */
DORVAK_API int32_t dorvak_Tune_GetInformation(int32_t* beat_num, float* beat_tempo, int32_t* beat_clock,
                                              int32_t* meas_num);

/* Loop on (non-zero) or off. On, playback and rendering return to the tune's repeat measure at
 * its end; off, they end there. Takes effect at once, also on a tune that plays. Initially on. */
DORVAK_API void dorvak_Tune_SetLoop(int32_t loop);

/* Plays the loaded tune through the device from the start, restarting it if it plays.
 *   start_sample   0, or a sample position (at the running rate) to start from instead
 *   fade_in_ms     0, or milliseconds over which the tune fades in
 * Fails without a loaded tune or without a device. */
DORVAK_API int32_t dorvak_Tune_Play(int32_t start_sample, int32_t fade_in_ms);

/* Stops playback at once (or ends rendering: the next dorvak_Tune_Render starts from the
 * beginning). Returns the sample position reached; 0, doing nothing, when no tune plays or
 * renders. */
DORVAK_API int32_t dorvak_Tune_Stop(void);

/* Fades the playing (or rendering) tune out over `milliseconds`; the tune then reports its end
 * and stops. Returns the sample position when the fade starts; 0, doing nothing, when no tune
 * plays or renders. */
DORVAK_API int32_t dorvak_Tune_Fadeout(int32_t milliseconds);

/* Non-zero while a tune plays through the device. */
DORVAK_API int32_t dorvak_Tune_IsPlaying(void);

/* Renders the next `frames` frames of the loaded tune into `buffer` at the running format
 * (channels interleaved; 8-bit unsigned or 16-bit signed native-endian samples), without a
 * device. The first call after a load, stop or reset starts at the beginning; with loop on the
 * tune returns to its repeat measure at the end. Returns the frames of the tune written; the rest
 * of the buffer is filled with silence once a tune without loop has ended (then 0 is returned)
 * or a fade-out has finished. Returns 0 and writes nothing without a loaded tune or while it
 * plays through the device. `buffer` holds frames × channels × bits / 8 bytes. */
DORVAK_API int32_t dorvak_Tune_Render(void* buffer, int32_t frames);

/* The loop of the loaded tune at the running format, for a program that loops the sound by
 * itself: the first `*end_sample` frames that dorvak_Tune_Render gives with loop on, followed by
 * frames `*start_sample` to `*end_sample` − 1 of them repeated for ever, are the samples that
 * rendering on would give. The start lies after the intro (the frames before the repeat measure)
 * and after any passes whose sound differs from the later ones — the first pass still holds the
 * notes and echoes carried over from the intro — so that the loop repeats exactly.
 *   start_sample, end_sample   outputs, each may be null
 * Returns 1 when the loop repeats exactly; 2 when the tune's echoes never settle (a delay that
 * feeds back at 100 %): the loop is then the second pass, exact for the first two passes. Fails
 * without a loaded tune, for a tune without a body to loop, and while the tune plays or renders
 * before its loop was asked for (the answer is kept until the next load or reset). The first call
 * after a load renders a few passes of the tune on the caller's thread. */
DORVAK_API int32_t dorvak_Tune_GetLoop(int32_t* start_sample, int32_t* end_sample);

/* The running format: channels, samples per second, bits per sample and frames per buffer half
 * (0 without a device). Each output may be null. Zeros and 0 when the engine is not ready. */
DORVAK_API int32_t dorvak_GetQuality(int32_t* channels, int32_t* samples_per_second, int32_t* bits_per_sample,
                                     int32_t* buffer_frames);

#ifdef __cplusplus
}
#endif

#endif /* DORVAK_H */
