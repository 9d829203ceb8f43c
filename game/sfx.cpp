/*
 * Each sound is cued, set to sfx_volume, then resumed; the UFO hum's channel is kept in ufo_chan
 * so that a hit can stop it.
 */
#include "game/sfx.h"

#include "audio/Channel.h"
#include "audio/Sound.h"
#include "game/globals.h"

namespace zestrons {

void play_sfx(const std::shared_ptr<TSound>& sound) {
    auto channel = CueSound(sound);
    SetChannelVolume(channel, sfx_volume);
    ResumeChannel(channel);
}

void start_ufo_sound() {
    ufo_chan = CueSound(ufoloop_snd);
    SetChannelVolume(ufo_chan, sfx_volume);
    ResumeChannel(ufo_chan);
}

}  // namespace zestrons
