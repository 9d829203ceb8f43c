#pragma once

#include <memory>

namespace zestrons {

class TSound;

// Plays an effect on a new channel at the effects volume; effects never cut each other off.
void play_sfx(const std::shared_ptr<TSound>& sound);
// Starts the UFO's hum on a new channel kept in `ufo_chan`.
void start_ufo_sound();

}  // namespace zestrons
