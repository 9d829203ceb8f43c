#include "tests/reliability/SoakBot.h"

#include <malloc.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/globals.h"
#include "game/harness.h"
#include "platform/Keys.h"

// Present when the program is built with a sanitizer: the bytes its allocator holds for
// live allocations (malloc's own count is meaningless then).
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace zestrons {

namespace {

// Joystick buttons the game reads: 0 fire and start, 1 and 6 trigger, 2 pause, 7 thrust.
constexpr uint32_t kFire = 1u << 0;
constexpr uint32_t kTrigger = 1u << 1;
constexpr uint32_t kPause = 1u << 2;

// Menu rows are 35-pixel bands from y 300; the entries span x 415..646.
constexpr int kMenuX = 530;
int RowY(int row) {
    return 300 + 35 * row + 17;
}

int64_t StatusBytes(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, field.size() + 1, field + ":") == 0) {
            std::istringstream values(line.substr(field.size() + 1));
            int64_t kb = 0;
            values >> kb;
            return kb * 1024;
        }
    }
    return 0;
}

}  // namespace

MemoryUse MeasureMemory() {
    MemoryUse m;
    if (__sanitizer_get_current_allocated_bytes) {
        m.heap = static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
    } else {
        m.heap = static_cast<int64_t>(mallinfo2().uordblks);
    }
    m.rss = StatusBytes("VmRSS");
    m.peak_rss = StatusBytes("VmHWM");
    return m;
}

int CountGameObjects() {
    return shipshot_list->Count() + burger_list->Count() + shiptrail_list->Count() +
           particle_list->Count() + shield_list->Count() + hspace_list->Count() +
           mine_list->Count() + rocket_list->Count() + explosion_list->Count() +
           smoke_list->Count() + shipbits_list->Count() + points_list->Count();
}

SoakBot::SoakBot(GameHarness& harness, uint32_t seed) : _h(harness), _rng(seed) {}

SoakBot::Where SoakBot::Now() const {
    if (in_menu) return Where::Title;
    if (paused) return Where::Pause;
    return Where::Play;
}

void SoakBot::Key(int key, bool down) {
    if (down) {
        _h.KeyDown(key);
    } else {
        _h.KeyUp(key);
    }
}

void SoakBot::ReleaseAll() {
    if (_left) Key(KEY_LEFT, false);
    if (_right) Key(KEY_RIGHT, false);
    if (_thrust) Key(KEY_UP, false);
    _left = _right = _thrust = false;
    if (_plugged) _h.Joystick(GameHarness::Pad(0, 0, 0));
}

void SoakBot::ClickRow(int row) {
    _h.MouseMove(kMenuX + Range(-100, 100), RowY(row) + Range(-10, 10));
    _h.Click(MOUSE_LEFT, _h.Tick() + 1);
}

// The title: a look at one of the volume or track entries, then a new game by one of the
// four ways.
void SoakBot::Title() {
    if (_stay == 0) _wait = Range(30, 120);
    if (_stay == 10) {
        ClickRow(3 + _titles % 3);  // the track entry does nothing on the title
        _counts.menu_clicks++;
        _titles++;
    }
    if (_stay != _wait) return;
    switch (Range(0, 3)) {
        case 0:
            _h.TapKey(KEY_SPACE);
            break;
        case 1:
            _h.TapKey(KEY_LCONTROL);
            break;
        case 2:
            ClickRow(0);
            break;
        case 3:
            // The pad's A acts on the lit line: "Start New Game" is lit first. The game
            // waits for the button's release before the first play frame.
            _h.MouseMove(kMenuX, RowY(0));
            _h.Joystick(GameHarness::Pad(0, 0, kFire));
            _h.Joystick(GameHarness::Pad(0, 0, 0), _h.Tick() + 2);
            _plugged = true;
            break;
    }
}

// The pause screen: sometimes the volume or track entries, then each way out in turn:
// resume by click, key or button, start a new game, or leave the game for the title.
void SoakBot::Pause() {
    if (_stay == 0) _wait = Range(10, 90);
    if (_stay < _wait) {
        if (_stay % 20 == 5 && Chance(0.5)) {
            ClickRow(Range(3, 5));
            _counts.menu_clicks++;
        }
        return;
    }
    if (_stay != _wait) return;
    switch (_pauses++ % 6) {
        case 0:
            ClickRow(1);
            break;  // "Resume Current Game"
        case 1:
            _h.TapKey(KEY_SPACE);
            break;
        case 2:
            ClickRow(2);  // "Quit Current Game"
            _counts.quits++;
            break;
        case 3:
            _h.TapKey(KEY_LCONTROL);
            break;
        case 4:
            ClickRow(0);  // "Start New Game" from the pause screen
            _counts.games++;
            break;
        case 5:
            _h.MouseMove(kMenuX, RowY(1));  // A on "Resume Current Game"
            _h.Joystick(GameHarness::Pad(0, 0, kFire));
            _h.Joystick(GameHarness::Pad(0, 0, 0), _h.Tick() + 2);
            _plugged = true;
            break;
    }
}

void SoakBot::Play() {
    if (_stay == 0) {
        _joystick = _plugged && Chance(0.5);
        _h.MouseMove(512, 0);
        _pausing = false;
    }
    // A fire press still pending when the pause screen opens would resume the game at once
    // (and a pending click would pick the entry under the pointer): none after the pause key.
    if (_pausing) return;
    // Steering and thrust change every so often; fire is tapped, trigger and pause are rare.
    if (Chance(0.05)) {
        const int turn = Range(0, 2);
        const bool thrust = Chance(0.4);
        if (_joystick) {
            const float x = turn == 0 ? -1.0f : turn == 1 ? 1.0f : 0.0f;
            _h.Joystick(GameHarness::Pad(x, thrust ? -1.0f : 0.0f, 0));
        } else {
            if (_left != (turn == 0)) Key(KEY_LEFT, turn == 0);
            if (_right != (turn == 1)) Key(KEY_RIGHT, turn == 1);
            if (_thrust != thrust) Key(KEY_UP, thrust);
            _left = turn == 0;
            _right = turn == 1;
            _thrust = thrust;
        }
    }
    if (_stay % 4 == 0 && Chance(0.7)) {
        if (_joystick) {
            _h.Joystick(GameHarness::Pad(0, 0, kFire));
            _h.Joystick(GameHarness::Pad(0, 0, 0), _h.Tick() + 1);
        } else if (Chance(0.8)) {
            _h.TapKey(KEY_LCONTROL);
        } else {
            _h.Click(MOUSE_LEFT);
        }
    }
    if (Chance(0.004)) {
        _counts.triggers++;
        if (_joystick) {
            _h.Joystick(GameHarness::Pad(0, 0, kTrigger));
            _h.Joystick(GameHarness::Pad(0, 0, 0), _h.Tick() + 1);
        } else {
            _h.TapKey(KEY_LALT);
        }
    }
    if (_stay > 300 && Chance(0.002)) {
        ReleaseAll();
        _pausing = true;
        _counts.pauses++;
        if (_joystick) {
            _h.Joystick(GameHarness::Pad(0, 0, kPause), _h.Tick() + 1);
            _h.Joystick(GameHarness::Pad(0, 0, 0), _h.Tick() + 2);
        } else {
            _h.TapKey(KEY_SPACE, _h.Tick() + 1);
        }
    }
    // Now and then the joystick is pulled out mid-game, and later put back.
    if (_plugged && Chance(0.0005)) {
        _h.Joystick(std::nullopt);
        _plugged = false;
        _joystick = false;
        _counts.unplugs++;
    } else if (!_plugged && Chance(0.001)) {
        _h.Joystick(GameHarness::Pad(0, 0, 0));
        _plugged = true;
    }
}

bool SoakBot::Step() {
    const Where where = Now();
    if (where != _last) {
        if (_last == Where::Play) ReleaseAll();
        if (_last == Where::Title && where == Where::Play) _counts.games++;
        _last = where;
        _stay = 0;
    }
    if (_wasGameOver && !game_over) _counts.game_overs++;
    _wasGameOver = game_over != 0;
    switch (where) {
        case Where::Title:
            Title();
            break;
        case Where::Pause:
            Pause();
            break;
        case Where::Play:
            Play();
            break;
    }
    _stay++;
    const bool running = _h.Step();
    if (player.level > _counts.max_level) _counts.max_level = player.level;
    const int objects = CountGameObjects();
    if (objects > _counts.max_objects) _counts.max_objects = objects;
    return running;
}

}  // namespace zestrons
