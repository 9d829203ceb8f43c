#pragma once

#include <cstdint>
#include <random>

namespace zestrons {

class GameHarness;

// Plays the headless game through its own input layer: keyboard, mouse and joystick input is
// scripted into the harness one frame ahead, chosen from the game's state (title, pause or
// play) with a seeded generator, so a run replays exactly. It turns, thrusts, fires, triggers,
// pauses and resumes, works the menu (volumes, music track, quitting a game) and starts new
// games, but never presses escape nor picks "Exit Zestrons".
class SoakBot {
  public:
    struct Counts {
        int games = 0;        // new games started
        int pauses = 0;       // pause screens opened
        int quits = 0;        // games left by "Quit Current Game"
        int game_overs = 0;   // games that ended by losing the last ship
        int menu_clicks = 0;  // clicks on the volume and track entries
        int triggers = 0;     // trigger presses in play
        int unplugs = 0;      // times the joystick was pulled out
        int max_level = 0;
        int max_objects = 0;  // most game objects alive in one frame
    };

    SoakBot(GameHarness& harness, uint32_t seed);

    // Scripts the input of the next frame, runs it and updates the counts; false once the
    // game has ended.
    bool Step();

    const Counts& Stats() const { return _counts; }

  private:
    enum class Where { Title, Pause, Play };

    Where Now() const;
    void Title();
    void Pause();
    void Play();
    void ClickRow(int row);
    void Key(int key, bool down);
    void ReleaseAll();
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(_rng) < p; }
    int Range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(_rng); }

    GameHarness& _h;
    std::mt19937 _rng;
    Counts _counts;
    Where _last = Where::Title;
    int _stay = 0;  // frames spent in the current state
    int _wait = 0;  // frames the bot waits before acting in a menu
    bool _left = false, _right = false, _thrust = false;
    bool _joystick = false;  // plays with the joystick instead of the keyboard
    bool _plugged = false;
    bool _wasGameOver = false;
    int _titles = 0;        // visits to the title
    int _pauses = 0;        // pause screens left
    bool _pausing = false;  // the pause key has been scripted
};

// Memory of this process: the live heap (the sanitizer's count when it has one, else the C
// library's) and the resident set now and at its peak, in bytes.
struct MemoryUse {
    int64_t heap = 0;
    int64_t rss = 0;
    int64_t peak_rss = 0;
};
MemoryUse MeasureMemory();

// Game objects alive in all the lists.
int CountGameObjects();

}  // namespace zestrons
