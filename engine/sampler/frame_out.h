// Writing rendered frames to a WAV stream: the song is rendered a block at a time (cancel is asked
// before each block, progress told after it) and written in few large writes, mostly straight from
// the render buffer: each write call costs the system far more than the bytes it copies.
// Runs on the thread that renders; the FILE belongs to the caller.
#pragma once

#include <cstdint>
#include <cstdio>

struct FrameOut {
    FILE* file;           // open for binary writing, the header written
    int32_t frames;       // frames to render and write
    int32_t frame_bytes;  // bytes per frame of every channel
    void (*render)(uint8_t* out, int32_t frames);
    bool (*cancel)(void* context);                     // may be null
    void (*progress)(int32_t percent, void* context);  // may be null; told each new whole percent written
    void* context;                                     // given to cancel and progress
};

// Frames rendered per block: the unit of cancel and progress.
constexpr int32_t FRAME_OUT_BLOCK_FRAMES = 4096;

// Renders and writes every frame, then flushes the stream. Returns 0 when all was written, 2 when
// cancelled (the blocks rendered before are written first), 1 when a write failed (errno says why;
// the blocks before the failing one count as written for progress).
int32_t FrameOut_Write(const FrameOut* out);
