// A stand-in for the engine library: tunes known by path, every call written to a log, and the
// results a test chooses. One thread (the test's).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "apps/player/dorvak_link.h"

struct FakeTune {
    std::string name;
    std::string comment;  // empty: the tune has none
    int beat_num = 4, beat_clock = 480, meas_num = 8;
};

struct FakeDorvak {
    std::map<std::string, FakeTune> tunes;  // what Tune_Load finds; other paths fail
    std::map<std::string, std::string> warnings;  // the last error after loading these ("ready delay tone")
    int ready_result = 1, reset_result = 1, play_result = 1;
    std::vector<std::string> calls;         // "Load(/music/a.dvtune)", "Play", "SetLoop(0)", ...
    bool loaded = false, playing = false;
    std::string last_error;
    FakeTune tune;
    DorvakPositionCallback callback = nullptr;
};

// The fake's state, reset to an empty library with no tunes.
FakeDorvak& Fake();
void Fake_Reset();
// The table of the fake's operations.
const DorvakApi* Fake_Api();
// The calls logged since the last reset whose text starts with `prefix`.
std::vector<std::string> Fake_Calls(const std::string& prefix);
