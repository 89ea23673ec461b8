// One sound effect: unsigned 8-bit mono PCM at its own rate, loaded from a ".wav" resource.
#pragma once

#include "sound/mixer.h"

#include <cstdint>
#include <string>

class SoundSample {
public:
    // Reads name + ".wav" from the resources folder. A missing file throws "Missing resourrce!";
    // a file that is not 8-bit mono PCM leaves the sample empty and returns false.
    bool Load(const std::string& name);
    void FreeData();

    bool HasData() const { return m_data != nullptr; }
    const SoundBytes& Data() const { return m_data; }
    std::uint32_t Rate() const { return m_rate; }
    std::uint32_t Length() const { return m_length; }
    int Volume() const { return m_volume; }
    void SetVolume(int volume);
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    bool OwnsData() const { return m_ownsData; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    // Why the last load failed, for logs and tests.
    const std::string& LoadError() const { return m_loadError; }

private:
    // Shared with the voice that plays it, so freeing the record never pulls data from under the mixer.
    SoundBytes m_data;
    std::uint32_t m_rate = 0;
    std::uint32_t m_length = 0;
    int m_volume = Mixer::kMaxVolume;
    bool m_loop = false;
    bool m_ownsData = false;
    std::string m_name;
    std::string m_loadError;
};
