// One music piece: a whole ProTracker module file kept in memory for the mixer's module players.
#pragma once

#include "sound/mixer.h"

#include <string>

class MusicModule {
public:
    static constexpr int kDefaultTickPeriod = 20;

    // Reads name + ".mod" from the resources folder. A missing file throws "Missing resourrce!";
    // an empty file, or one that is not a playable module, leaves the record empty and returns false.
    bool Load(const std::string& name);
    void FreeData();

    bool HasData() const { return m_data != nullptr; }
    const SoundBytes& Data() const { return m_data; }
    int Volume() const { return m_volume; }
    void SetVolume(int volume);
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    bool OwnsData() const { return m_ownsData; }
    int TickPeriod() const { return m_tickPeriod; }
    void SetTickPeriod(int milliseconds) { m_tickPeriod = milliseconds; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

private:
    SoundBytes m_data;
    int m_volume = Mixer::kMaxVolume;
    bool m_loop = false;
    bool m_ownsData = false;
    int m_tickPeriod = kDefaultTickPeriod;
    std::string m_name;
};
