// Shared fixtures: a private resources folder, and the sound engine opened on a pull-mode sink.
#pragma once

#include "base/files.h"
#include "host/headless/pull_audio_sink.h"
#include "sound/sound_system.h"
#include "sound_test_files.h"
#include "support/pull_sound_engine.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace sound_test {

class ResourceFolderTest : public ::testing::Test {
protected:
    void WriteResource(const std::string& name, const std::string& bytes) { m_folder.WriteResource(name, bytes); }

    test_support::TempFolder m_folder;
};

// Opens the engine on a sink the test pulls from, as the sound card would.
class SoundEngineTest : public ResourceFolderTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_engine.Open());
        m_sink = m_engine.Sink();
    }

    void TearDown() override
    {
        m_engine.Close();
    }

    test_support::PullSoundEngine m_engine;
    std::shared_ptr<PullAudioSink> m_sink;
};

// Ends the program with a clear message when the test body is still running after the limit: a
// deadlocked thread can be neither joined nor failed politely, and CI must not hang on it.
class Watchdog {
public:
    Watchdog(const char* what, std::chrono::seconds limit)
        : m_thread([this, what, limit] {
              std::unique_lock lock(m_mutex);
              if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
                  std::fprintf(stderr, "%s: still running after %lld s, deadlock\n", what,
                               static_cast<long long>(limit.count()));
                  std::abort();
              }
          })
    {
    }

    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

// Root mean square of unsigned 8-bit output around its silence level 128.
inline double Loudness(const std::vector<std::uint8_t>& samples)
{
    if (samples.empty()) return 0.0;
    double sum = 0.0;
    for (std::uint8_t s : samples) sum += (s - 128.0) * (s - 128.0);
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

}  // namespace sound_test
