#include "framework/audio_start.h"

#include "engine/audio/op_sound.h"
#include "framework/sound_config.h"

bool AudioStart_FromSettings(const SoundConfig& settings, Window* window, AudioNotifyFn notify)
{
    AudioConfig config;
    config.window = window;
    config.channels = settings.operation_channels;
    config.samples_per_second = settings.operation_rate;
    config.bits_per_sample = settings.operation_bits;
    config.buffer_frames = AudioOut_BufferFrames(settings.operation_rate, settings.buffer_seconds);
    config.notify = notify;
    config.use_direct_sound = settings.device == 1 ? 1 : 0;
    return AudioOut_Start(&config, OPSOUND_SLOTS, OPSOUND_TONES_PER_SLOT);
}
