// libxmp behind a small interface, so the mixer never sees its context or error codes.
#include "sound/module_decoder.h"

#include <xmp.h>

#include <algorithm>
#include <climits>
#include <cstring>

struct ModuleDecoder::Context {
    xmp_context xmp = nullptr;
    bool loaded = false;
    bool started = false;

    // Teardown runs in the reverse order of Start's set-up. The flags record how far Start got, so
    // a context abandoned after a failed step frees only what was created.
    ~Context()
    {
        if (!xmp) return;
        if (started) xmp_end_player(xmp);
        if (loaded) xmp_release_module(xmp);
        xmp_free_context(xmp);
    }
};

bool IsPlayableModule(std::string_view bytes)
{
    // libxmp takes the length as a long, so larger inputs are refused rather than truncated.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(LONG_MAX)) return false;
    xmp_test_info info{};
    return xmp_test_module_from_memory(bytes.data(), static_cast<long>(bytes.size()), &info) == 0;
}

ModuleDecoder::ModuleDecoder() = default;
ModuleDecoder::~ModuleDecoder() = default;

bool ModuleDecoder::Start(std::string_view bytes, int rate, double tickFactor, std::string& error)
{
    // Any earlier module is released first, so a failed Start leaves no context; Render then
    // returns silence and false.
    m_context.reset();
    m_loopCount = 0;
    m_ended = false;
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(LONG_MAX)) {
        error = "module: no data";
        return false;
    }
    // The context is built in a local and moved into m_context only on success; each early return
    // destroys it through its destructor.
    auto context = std::make_unique<Context>();
    context->xmp = xmp_create_context();
    if (!context->xmp) {
        error = "module: out of memory";
        return false;
    }
    if (xmp_load_module_from_memory(context->xmp, bytes.data(), static_cast<long>(bytes.size())) != 0) {
        error = "module: not a playable module";
        return false;
    }
    context->loaded = true;
    if (xmp_start_player(context->xmp, rate, XMP_FORMAT_MONO) != 0) {
        error = "module: player cannot start at this rate";
        return false;
    }
    context->started = true;
    // A factor of exactly 1.0, or any value not above zero, leaves the module's tempo as loaded.
    if (tickFactor > 0.0 && tickFactor != 1.0) xmp_set_tempo_factor(context->xmp, tickFactor);
    m_context = std::move(context);
    return true;
}

bool ModuleDecoder::Render(std::int16_t* out, std::size_t frames, bool loop)
{
    if (!m_context || m_ended) {
        std::fill(out, out + frames, std::int16_t{0});
        return false;
    }
    const int bytes = static_cast<int>(frames * sizeof(std::int16_t));
    // loop 0 asks libxmp to wrap around for ever; 1 stops after one pass through the song.
    const int result = xmp_play_buffer(m_context->xmp, out, bytes, loop ? 0 : 1);
    xmp_frame_info info{};
    xmp_get_frame_info(m_context->xmp, &info);
    // The loop count is refreshed after every buffer, including the one that ends playback.
    m_loopCount = info.loop_count;
    // A non-zero result ends the decoder for good. This call returns silence and false, and every
    // later call does the same through the first branch.
    if (result != 0) {
        std::fill(out, out + frames, std::int16_t{0});
        m_ended = true;
        return false;
    }
    return true;
}
