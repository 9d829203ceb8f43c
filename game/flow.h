#pragma once

namespace zestrons {

// Starts a game: score, lives and level reset, one big burger, the chosen music, the warp.
void new_game();
// The field cleared and a new game started, from the title or the pause screen.
void start_game();
// Play goes on from the pause screen, and the UFO's hum with it.
void resume_game();
// Starts music track `track` (0 random of 1..3, 1..3 the menu's tracks, 4 the title music)
// on `music_chan`; the caller stops the previous one.
void play_music(int track);
// The play frame's steps of a game's course.
void level_complete();
void warp_message();
void game_over_fade();
// Ends the game in course and shows the title: objects cleared, title music, the best score
// saved, the pointer on "Start New Game".
void return_to_title();
// End of every frame: a new best score, announced once per game.
void update_best();

}  // namespace zestrons
