// Any bytes as a sound effect file: refused with a reason or read within the file's bounds.
#include "sound/wav_reader.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WavPcm8 pcm;
    std::string error;
    std::string_view file(reinterpret_cast<const char*>(data), size);
    if (ReadWavPcm8Mono(file, pcm, error)) {
        if (pcm.samples.size() > size || pcm.rate == 0) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
