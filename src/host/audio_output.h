// The audio device seen from the mixer: a format, a source that fills buffers on the device's
// own thread, and pause, resume and close. SDL audio in the game, a pull-mode sink in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

struct AudioFormat {
    int rate = 22050;
    int channels = 1;
    // 8: unsigned 8-bit samples (silence 0x80); 16: signed 16-bit native-endian samples.
    int bits = 8;

    int BytesPerFrame() const { return channels * (bits / 8); }
};

// Filled on the device's thread. The device holds its own lock around every call, so the source
// must never call back into the device from Render.
class AudioSource {
public:
    virtual void Render(std::uint8_t* out, std::size_t bytes) = 0;

protected:
    ~AudioSource() = default;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Starts the device playing, with source as its only client; false when the device cannot open.
    virtual bool Open(const AudioFormat& format, AudioSource* source) = 0;
    // After Pause returns, Render is not running and is not called until Resume.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // After Close returns, the source is never called again. Harmless when not open.
    virtual void Close() = 0;
};

using AudioOutputFactory = std::function<std::shared_ptr<AudioOutput>()>;
