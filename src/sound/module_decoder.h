// One ProTracker module decoded by libxmp into signed 16-bit mono at the mixer's rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// True when libxmp recognises the bytes as a module it can play.
bool IsPlayableModule(std::string_view bytes);

class ModuleDecoder {
public:
    ModuleDecoder();
    ~ModuleDecoder();
    ModuleDecoder(const ModuleDecoder&) = delete;
    ModuleDecoder& operator=(const ModuleDecoder&) = delete;

    // tickFactor scales the length of a tick (1.0: the module's own tempo). False on any error.
    bool Start(std::string_view bytes, int rate, double tickFactor, std::string& error);

    // Fills frames samples. A looping module wraps around at its end; a non-looping one fills
    // silence past its end and returns false from then on. No allocation: safe on the audio thread.
    bool Render(std::int16_t* out, std::size_t frames, bool loop);

    // How many times playback has passed the end of the song.
    int LoopCount() const { return m_loopCount; }

private:
    struct Context;
    std::unique_ptr<Context> m_context;
    int m_loopCount = 0;
    bool m_ended = false;
};
