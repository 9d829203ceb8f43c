#pragma once

#include <memory>

namespace zestrons {

// One playing (or paused) instance of a sound. The base class is the silent channel of the
// "Null" driver: every operation does nothing and Playing is 0.
class TChannel {
  public:
    TChannel() = default;
    TChannel(const TChannel&) = delete;
    TChannel& operator=(const TChannel&) = delete;
    virtual ~TChannel() = default;

    virtual void Stop() {}
    virtual void SetPaused(bool /*paused*/) {}
    // 0 silent .. 1 unchanged; above 1 amplifies.
    virtual void SetVolume(float /*volume*/) {}
    // -1 left .. +1 right.
    virtual void SetPan(float /*pan*/) {}
    // -1 .. +1; a negative depth inverts the right output channel's phase.
    virtual void SetDepth(float /*depth*/) {}
    // 1 = the sample's own speed.
    virtual void SetRate(float /*rate*/) {}
    virtual int Playing() { return 0; }
};

// A channel kept until stopped: a new sound played on it takes over its settings.
// Null when no channel is free.
std::shared_ptr<TChannel> AllocChannel();

// Each accepts null (a channel that could not be had) and then does nothing or gives 0.
void StopChannel(const std::shared_ptr<TChannel>& channel);
int ChannelPlaying(const std::shared_ptr<TChannel>& channel);
void PauseChannel(const std::shared_ptr<TChannel>& channel);
void ResumeChannel(const std::shared_ptr<TChannel>& channel);
void SetChannelVolume(const std::shared_ptr<TChannel>& channel, float volume);
void SetChannelPan(const std::shared_ptr<TChannel>& channel, float pan);
void SetChannelDepth(const std::shared_ptr<TChannel>& channel, float depth);
void SetChannelRate(const std::shared_ptr<TChannel>& channel, float rate);

}  // namespace zestrons
