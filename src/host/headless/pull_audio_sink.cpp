// Pull-mode audio output for headless runs and tests.
#include "host/headless/pull_audio_sink.h"

PullAudioSink::~PullAudioSink()
{
    Close();
}

// While refusal is set, every Open fails, and it also drops any source opened before, so the sink
// ends closed rather than keeping the old source.
bool PullAudioSink::Open(const AudioFormat& format, AudioSource* source)
{
    std::lock_guard guard(m_lock);
    if (m_refuseOpen || !source || format.rate <= 0 || format.channels < 1 || format.channels > 2 ||
        (format.bits != 8 && format.bits != 16)) {
        m_source = nullptr;
        return false;
    }
    m_source = source;
    m_format = format;
    m_paused = false;
    // The count restarts on each successful Open; Close leaves it, so it can still be read after
    // closing.
    m_framesRendered = 0;
    return true;
}

void PullAudioSink::Pause()
{
    std::lock_guard guard(m_lock);
    m_paused = true;
}

void PullAudioSink::Resume()
{
    std::lock_guard guard(m_lock);
    m_paused = false;
}

void PullAudioSink::Close()
{
    std::lock_guard guard(m_lock);
    m_source = nullptr;
    m_paused = false;
}

std::vector<std::uint8_t> PullAudioSink::Pull(std::size_t frames)
{
    std::lock_guard guard(m_lock);
    // The size comes from the format of the last Open, even when closed.
    const std::size_t bytes = frames * static_cast<std::size_t>(m_format.BytesPerFrame());
    // The buffer is filled with silence first: 8-bit PCM is unsigned with its midpoint at 0x80,
    // 16-bit is signed with zero at 0. The paused or closed path returns it untouched.
    std::vector<std::uint8_t> out(bytes, m_format.bits == 8 ? 0x80 : 0x00);
    if (m_source && !m_paused && bytes > 0) {
        // The source is called with the lock held, so Pause, Close or Open from another thread
        // wait until this render finishes.
        m_source->Render(out.data(), bytes);
        m_framesRendered += frames;
    }
    return out;
}

void PullAudioSink::SetRefuseOpen(bool refuse)
{
    std::lock_guard guard(m_lock);
    m_refuseOpen = refuse;
}

bool PullAudioSink::IsOpen() const
{
    std::lock_guard guard(m_lock);
    return m_source != nullptr;
}

bool PullAudioSink::IsPaused() const
{
    std::lock_guard guard(m_lock);
    return m_paused;
}

AudioFormat PullAudioSink::Format() const
{
    std::lock_guard guard(m_lock);
    return m_format;
}

std::uint64_t PullAudioSink::FramesRendered() const
{
    std::lock_guard guard(m_lock);
    return m_framesRendered;
}
