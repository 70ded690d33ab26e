/*
 * Answers the player's calls to the engine library during tests, without sound, threads or timing.
 * Its operations share one static state: a test fills in tunes and results, the player calls
 * through the function table, and the log then shows what was asked in which order. Queries such
 * as the name or the last error leave no entry. The stored position callback is not called here;
 * tests send reports themselves.
 */
#include "tests/apps/player/fake_dorvak.h"

#include <cstdio>

static FakeDorvak g_fake;

FakeDorvak& Fake() { return g_fake; }
void Fake_Reset() { g_fake = FakeDorvak{}; }

static void Log(const std::string& call) { g_fake.calls.push_back(call); }

static std::string Format(const char* name, int32_t channels, int32_t rate, int32_t bits, float seconds, int32_t direct)
{
    // Two decimals keep the text stable for floats: 0.1f is logged as "0.10".
    char text[128];
    snprintf(text, sizeof(text), "%s(%d,%d,%d,%.2f,%d)", name, channels, rate, bits, static_cast<double>(seconds), direct);
    return text;
}

static int32_t Ready(void*, int32_t channels, int32_t rate, int32_t bits, float seconds, int32_t direct,
                     DorvakPositionCallback callback)
{
    Log(Format("Ready", channels, rate, bits, seconds, direct));
    g_fake.callback = callback;
    return g_fake.ready_result;
}

static int32_t ResetSampling(void*, int32_t channels, int32_t rate, int32_t bits, float seconds, int32_t direct,
                             DorvakPositionCallback callback)
{
    Log(Format("ResetSampling", channels, rate, bits, seconds, direct));
    g_fake.callback = callback;
    return g_fake.reset_result;
}

static void Release() { Log("Release"); }

static int32_t Load(void*, const char*, const char* path)
{
    Log(std::string("Load(") + path + ")");
    // Even a failed load ends playback and replaces the tune with an empty one.
    g_fake.playing = false;
    auto it = g_fake.tunes.find(path);
    g_fake.loaded = it != g_fake.tunes.end();
    g_fake.tune = g_fake.loaded ? it->second : FakeTune{};
    // A path without a warning gets an empty string from operator[], so a plain load leaves no
    // error text.
    g_fake.last_error = g_fake.loaded ? g_fake.warnings[path] : "unknown format";
    return g_fake.loaded ? 1 : 0;
}

static const char* LastError() { return g_fake.last_error.c_str(); }
static const char* Name() { return g_fake.tune.name.c_str(); }
static const char* Comment() { return g_fake.tune.comment.empty() ? nullptr : g_fake.tune.comment.c_str(); }

static int32_t Information(int32_t* beat_num, float* tempo, int32_t* beat_clock, int32_t* meas_num)
{
    *beat_num = g_fake.tune.beat_num;
    *tempo = 120.0f;
    *beat_clock = g_fake.tune.beat_clock;
    *meas_num = g_fake.tune.meas_num;
    return g_fake.loaded ? 1 : 0;
}

static void SetLoop(int32_t loop) { Log("SetLoop(" + std::to_string(loop) + ")"); }

static int32_t Play(int32_t start, int32_t fade)
{
    Log("Play(" + std::to_string(start) + "," + std::to_string(fade) + ")");
    g_fake.playing = g_fake.loaded && g_fake.play_result;
    return g_fake.playing ? 1 : 0;
}

static int32_t Stop()
{
    Log("Stop");
    g_fake.playing = false;
    return 0;
}

static int32_t Fadeout(int32_t milliseconds)
{
    // Playback goes on after a fade; a test that needs silence clears `playing` itself.
    Log("Fadeout(" + std::to_string(milliseconds) + ")");
    return 0;
}

static int32_t IsPlaying() { return g_fake.playing ? 1 : 0; }

// The entries are matched by position, so their order must follow DorvakApi; Ready and
// ResetSampling share a signature and could be swapped unnoticed.
static const DorvakApi kFakeApi = {Ready, ResetSampling, Release, Load, LastError, Name, Comment,
                                   Information, SetLoop, Play, Stop, Fadeout, IsPlaying};

const DorvakApi* Fake_Api() { return &kFakeApi; }

std::vector<std::string> Fake_Calls(const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& call : g_fake.calls) {
        if (call.rfind(prefix, 0) == 0) found.push_back(call);
    }
    return found;
}
