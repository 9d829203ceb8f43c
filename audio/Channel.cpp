/*
 * Free functions over the current driver's channels. Apart from AllocChannel, each one forwards to
 * the matching TChannel virtual and ignores a null channel.
 */
#include "audio/Channel.h"

#include "audio/AudioDriver.h"

namespace zestrons {

std::shared_ptr<TChannel> AllocChannel() {
    // AudioDriver() starts the default driver if none is current, so asking for a channel can open
    // the audio output.
    return AudioDriver()->AllocChannel();
}

void StopChannel(const std::shared_ptr<TChannel>& channel) {
    if (channel) channel->Stop();
}

int ChannelPlaying(const std::shared_ptr<TChannel>& channel) {
    return channel ? channel->Playing() : 0;
}

void PauseChannel(const std::shared_ptr<TChannel>& channel) {
    if (channel) channel->SetPaused(true);
}

void ResumeChannel(const std::shared_ptr<TChannel>& channel) {
    if (channel) channel->SetPaused(false);
}

void SetChannelVolume(const std::shared_ptr<TChannel>& channel, float volume) {
    if (channel) channel->SetVolume(volume);
}

void SetChannelPan(const std::shared_ptr<TChannel>& channel, float pan) {
    if (channel) channel->SetPan(pan);
}

void SetChannelDepth(const std::shared_ptr<TChannel>& channel, float depth) {
    if (channel) channel->SetDepth(depth);
}

void SetChannelRate(const std::shared_ptr<TChannel>& channel, float rate) {
    if (channel) channel->SetRate(rate);
}

}  // namespace zestrons
