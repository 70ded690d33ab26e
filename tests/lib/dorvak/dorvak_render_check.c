/* Checks the installed libdorvak from C, as a game would use it: loads a tune, renders it with
 * dorvak_Tune_Render at two formats and compares the frames with what `dvtool render` writes for
 * the same file.
 *
 * dorvak_render_check TUNE DVTOOL WORK_FOLDER     exit status 0 when everything matched
 */
#define _POSIX_C_SOURCE 200809L

#include <dorvak.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

/* Renders one tune in this process through the library and again in a child process through
   dvtool, then compares the bytes. main first checks that calls fail before the library is ready,
   then runs CheckFormat for 44100 Hz 16-bit stereo and for 22050 Hz 8-bit mono. Its
   dorvak_ResetSampling is what first readies the library. The tune left by the second run serves
   the last queries before the release. A failed check is counted here and the run goes on, so one
   run can report several. */
static int failures = 0;

/* The condition is evaluated once and the message arguments only after it has failed, so
   dorvak_Tune_GetLastError() in a message gives the error of the very call being checked. The
   do-while makes the macro one statement, usable in an unbraced if. */
#define CHECK(condition, ...)                                            \
    do {                                                                 \
        if (!(condition)) {                                              \
            fprintf(stderr, "%s:%d: %s: ", __FILE__, __LINE__, #condition); \
            fprintf(stderr, __VA_ARGS__);                                \
            fputc('\n', stderr);                                         \
            failures++;                                                  \
        }                                                                \
    } while (0)

/* After ReadWav succeeds the caller owns data and must free it; after a failure data is null. */
struct Wav {
    int channels, rate, bits;
    unsigned char* data;
    long bytes;
};

/* The top byte is cast before the shift, because as an int a value of 128 or more would be shifted
   into the sign bit, which is undefined. */
static uint32_t Le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
static int Le16(const unsigned char* p) { return p[0] | p[1] << 8; }

/* Reads a PCM WAV file's format and data chunk. Returns 0 on failure. */
static int ReadWav(const char* path, struct Wav* wav)
{
    FILE* file = fopen(path, "rb");
    if (!file) return 0;
    fseek(file, 0, SEEK_END);
    long size = ftell(file);
    fseek(file, 0, SEEK_SET);
    /* More than 12 bytes are needed for the two tags read below. The test also catches an ftell
       that failed with -1. */
    unsigned char* all = size > 12 ? malloc((size_t)size) : NULL;
    int ok = all && fread(all, 1, (size_t)size, file) == (size_t)size && memcmp(all, "RIFF", 4) == 0 &&
             memcmp(all + 8, "WAVE", 4) == 0;
    fclose(file);
    memset(wav, 0, sizeof *wav);
    /* Chunks start after the 12-byte RIFF header, and each has 8 bytes of tag and length before
       its body. */
    for (long at = 12; ok && at + 8 <= size;) {
        long length = (long)Le32(all + at + 4);
        /* Where long has 32 bits, a huge length turns negative. Either way the walk ends before it
           reads outside the file. */
        if (length < 0 || at + 8 + length > size) break;
        if (memcmp(all + at, "fmt ", 4) == 0 && length >= 16) {
            /* Offsets count from the chunk's tag, so 10, 12 and 22 are bytes 2, 4 and 14 of the
               format body. */
            wav->channels = Le16(all + at + 10);
            wav->rate = (int)Le32(all + at + 12);
            wav->bits = Le16(all + at + 22);
        } else if (memcmp(all + at, "data", 4) == 0) {
            /* The extra byte keeps an empty data chunk from asking for 0 bytes, where malloc may
               return null and look like a failure. */
            wav->data = malloc((size_t)length + 1);
            if (wav->data) memcpy(wav->data, all + at + 8, (size_t)length);
            wav->bytes = length;
        }
        /* Chunks are padded to even lengths: a body of 5 bytes moves on by 8 + 5 + 1 = 14. */
        at += 8 + length + (length & 1);
    }
    free(all);
    return ok && wav->data != NULL;
}

/* Runs `dvtool render` without a shell. Returns its exit status, or -1. */
static int RunDvtool(const char* dvtool, const char* in, const char* out, int rate, int bits, int channels)
{
    char rate_text[16], bits_text[16], channels_text[16];
    snprintf(rate_text, sizeof rate_text, "%d", rate);
    snprintf(bits_text, sizeof bits_text, "%d", bits);
    snprintf(channels_text, sizeof channels_text, "%d", channels);
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        execl(dvtool, dvtool, "render", in, out, "--rate", rate_text, "--bits", bits_text, "--channels",
              channels_text, "--quiet", (char*)NULL);
        /* _exit leaves alone the stdio buffers copied from the parent, which exit would write out
           a second time. Reached only when execl failed; the parent then sees status 127. */
        _exit(127);
    }
    int status;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

/* Renders the whole tune (loop off) through the library; returns the bytes in *out. */
static long RenderAll(int frame_bytes, unsigned char** out)
{
    enum { CHUNK = 1000 };
    long capacity = 0, used = 0;
    *out = NULL;
    for (;;) {
        /* Room for a whole chunk is made before each render. With 4-byte frames the capacity grows
           4000, 12000, 28000. */
        if (used + CHUNK * frame_bytes > capacity) {
            capacity = capacity * 2 + CHUNK * frame_bytes;
            /* The first call passes null and so acts as malloc. On failure *out still holds the
               old block, which stays the caller's to free. */
            unsigned char* grown = realloc(*out, (size_t)capacity);
            if (!grown) return -1;
            *out = grown;
        }
        int32_t frames = dorvak_Tune_Render(*out + used, CHUNK);
        used += (long)frames * frame_bytes;
        /* A short chunk marks the end. A tune of an exact multiple of 1000 frames takes one more
           call, which returns 0. */
        if (frames < CHUNK) return used;
    }
}

static void CheckFormat(const char* tune, const char* dvtool, const char* work, int rate, int bits, int channels)
{
    fprintf(stderr, "format %d Hz, %d bits, %d channels\n", rate, bits, channels);
    /* No device: the library renders for the caller. */
    CHECK(dorvak_ResetSampling(NULL, channels, rate, bits, 0.0f, 1, NULL), "%s", dorvak_Tune_GetLastError());
    int32_t c, r, b, frames;
    CHECK(dorvak_GetQuality(&c, &r, &b, &frames) && c == channels && r == rate && b == bits && frames == 0,
          "quality %d %d %d %d", c, r, b, frames);
    CHECK(dorvak_Tune_Load(NULL, NULL, tune), "load: %s", dorvak_Tune_GetLastError());
    dorvak_Tune_SetLoop(0);

    unsigned char* rendered;
    /* 2 channels of 16 bits make 4 bytes, 1 channel of 8 bits makes 1. */
    const int frame_bytes = channels * bits / 8;
    long rendered_bytes = RenderAll(frame_bytes, &rendered);
    CHECK(rendered_bytes > 0, "nothing rendered");
    CHECK(dorvak_Tune_Render(rendered, 1) == 0, "the tune goes on past its end");

    char wav_path[4096];
    snprintf(wav_path, sizeof wav_path, "%s/dvtool_%d_%d_%d.wav", work, rate, bits, channels);
    CHECK(RunDvtool(dvtool, tune, wav_path, rate, bits, channels) == 0, "dvtool render failed");
    struct Wav wav;
    if (!ReadWav(wav_path, &wav)) {
        CHECK(0, "cannot read %s", wav_path);
        free(rendered);
        return;
    }
    CHECK(wav.channels == channels && wav.rate == rate && wav.bits == bits, "WAV format %d %d %d", wav.channels,
          wav.rate, wav.bits);
    /* The two ends are computed from the timing in two ways that may round one sample apart. */
    long difference = labs(wav.bytes - rendered_bytes) / frame_bytes;
    CHECK(difference <= 1, "dvtool wrote %ld bytes, the library rendered %ld", wav.bytes, rendered_bytes);
    /* Only the shared length is compared, since either side may be a frame longer. */
    long common = wav.bytes < rendered_bytes ? wav.bytes : rendered_bytes;
    long first_difference = -1;
    for (long i = 0; i < common && first_difference < 0; i++) {
        if (wav.data[i] != rendered[i]) first_difference = i;
    }
    /* The difference is found by byte and reported by frame: byte 4102 of 4-byte frames lies in
       frame 1025. */
    CHECK(first_difference < 0, "frames differ from frame %ld", first_difference / frame_bytes);
    fprintf(stderr, "  %ld frames compared\n", common / frame_bytes);

    /* Looping, the render goes on from the repeat measure at the end. */
    dorvak_Tune_Stop();
    /* The stop before this sends the next render back to the start of the tune, so the total below
       counts from frame 0. */
    dorvak_Tune_SetLoop(1);
    long song_frames = rendered_bytes / frame_bytes;
    long total = 0;
    unsigned char* scratch = malloc(4096 * (size_t)frame_bytes);
    /* 10000 frames past the end can only be reached by looping. If malloc failed, total stays 0
       and the check below reports it. */
    while (scratch && total < song_frames + 10000) {
        int32_t got = dorvak_Tune_Render(scratch, 4096);
        if (got != 4096) break;
        total += got;
    }
    CHECK(total >= song_frames + 10000, "the looping render stopped after %ld frames", total);
    free(scratch);
    free(wav.data);
    free(rendered);
    remove(wav_path);
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: dorvak_render_check TUNE DVTOOL WORK_FOLDER\n");
        /* 2 tells wrong usage apart from failed checks, which give 1. */
        return 2;
    }
    CHECK(dorvak_Tune_Load(NULL, NULL, argv[1]) == 0, "a load before dorvak_Ready");
    CHECK(dorvak_Tune_GetLastError()[0] != '\0', "no reason given");
    CHECK(dorvak_GetQuality(NULL, NULL, NULL, NULL) == 0, "quality before dorvak_Ready");

    CheckFormat(argv[1], argv[2], argv[3], 44100, 16, 2);
    CheckFormat(argv[1], argv[2], argv[3], 22050, 8, 1);

    int32_t beat_num, beat_clock, measures;
    float tempo;
    /* The values are looked at only if the call succeeded, as && stops at the first false part. */
    CHECK(dorvak_Tune_GetInformation(&beat_num, &tempo, &beat_clock, &measures) && beat_num > 0 && tempo > 0.0f &&
              beat_clock > 0 && measures > 0,
          "information %d %f %d %d", beat_num, tempo, beat_clock, measures);
    CHECK(dorvak_Tune_GetName() != NULL, "no name text");
    CHECK(dorvak_Tune_Play(0, 0) == 0, "played without a device");
    dorvak_Release();
    CHECK(dorvak_GetQuality(NULL, NULL, NULL, NULL) == 0, "quality after dorvak_Release");
    if (failures) fprintf(stderr, "%d checks failed\n", failures);
    /* The count itself would not do as a status: only its low 8 bits reach the parent, so 256
       failures would read as success. */
    return failures ? 1 : 0;
}
