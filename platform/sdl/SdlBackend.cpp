/*
 * Connects the game's event layer to SDL. Poll drains SDL's queue and turns each window, key,
 * text, mouse and timer event into EmitOSEvent calls, with pointer positions in field coordinates
 * taken from the shared session. Timers run on SDL's timer thread and come back as user events of
 * a type that CreateSdlBackend registers once. Dialogs hand the pointer back before showing and
 * restore the game's pointer mode after. A lost display connection turns into a single terminate
 * event.
 */
#include "platform/sdl/SdlBackend.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <map>

#include "platform/DesktopChooser.h"
#include "platform/Event.h"
#include "platform/Keys.h"
#include "platform/Time.h"
#include "platform/sdl/KeyCodes.h"
#include "platform/sdl/SdlDialogs.h"
#include "platform/sdl/SdlSession.h"

namespace zestrons {
namespace {

using detail::SdlSession;

// SDL event type of timer ticks, registered once; read by the timer threads.
std::atomic<Uint32> gTimerEventType{0};

// Runs on SDL's timer thread: posts the tick to the main thread, where Poll dispatches it.
Uint32 PostTimerTick(Uint32 interval, void* param) {
    SDL_Event event{};
    event.type = gTimerEventType.load();
    // The game's timer id travels to the main thread in the event's code field, carried in the
    // pointer SDL passes back to this callback.
    event.user.code = static_cast<Sint32>(reinterpret_cast<intptr_t>(param));
    SDL_PushEvent(&event);
    // Returning the same interval makes SDL run the timer again after one more period.
    return interval;
}

int ModifierMask(Uint16 mod) {
    int mask = 0;
    // Each SDL mask covers both the left and the right key, so either one sets the game's bit.
    if (mod & KMOD_SHIFT) mask |= MODIFIER_SHIFT;
    if (mod & KMOD_CTRL) mask |= MODIFIER_CONTROL;
    if (mod & KMOD_ALT) mask |= MODIFIER_OPTION;
    if (mod & KMOD_GUI) mask |= MODIFIER_SYSTEM;
    return mask;
}

bool IsModifierKey(SDL_Scancode scancode) {
    // SDL numbers the eight modifier scancodes contiguously, from left Ctrl to right GUI.
    return scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI;
}

// Keys whose press also types a control character, as on Windows (SDL types none).
bool TypesControlCharacter(int key) {
    // Backspace, Tab, Return and Escape, by their key codes in the scancode table.
    return key == 8 || key == 9 || key == 13 || key == 27;
}

// The held button a mouse move reports: left 1, then middle 4, then right 2, the last
// that applies winning.
int MoveButton(Uint32 state) {
    int data = 0;
    if (state & SDL_BUTTON_LMASK) data = 1;
    if (state & SDL_BUTTON_MMASK) data = 4;
    // Example: with left and right held together the move reports 2, since the right button is
    // tested last.
    if (state & SDL_BUTTON_RMASK) data = 2;
    return data;
}

int ButtonNumber(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 1;
        case SDL_BUTTON_RIGHT:
            return 2;
        case SDL_BUTTON_MIDDLE:
            return 3;
        default:
            // Any other button gives 0, which HandleButton drops without an event.
            return 0;
    }
}

// Emits one "KeyChar" per code point of UTF-8 text.
void EmitText(const char* text, int mods) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        int code = *p;
        int extra = 0;
        // The lead byte gives both the number of continuation bytes and its own payload bits: from
        // 0xF0 three follow, from 0xE0 two, and from 0xC0 one.
        if (code >= 0xF0) {
            code &= 0x07;
            extra = 3;
        } else if (code >= 0xE0) {
            code &= 0x0F;
            extra = 2;
        } else if (code >= 0xC0) {
            code &= 0x1F;
            extra = 1;
        } else if (code >= 0x80) {
            ++p;  // a stray continuation byte
            continue;
        }
        ++p;
        // Continuation bytes are taken only while they have the 10xxxxxx form. A sequence cut
        // short leaves extra above 0 and emits nothing, and the byte that stopped it is read again
        // as a lead byte. Example: E2 82 AC gives ((2 << 6 | 2) << 6) | 0x2C = 0x20AC.
        for (; extra > 0 && (*p & 0xC0) == 0x80; --extra, ++p) code = (code << 6) | (*p & 0x3F);
        if (extra == 0) EmitOSEvent(EVENT_KEYCHAR, code, mods, 0, 0);
    }
}

class SdlBackend : public Backend {
  public:
    explicit SdlBackend(std::shared_ptr<SdlSession> session) : _session(std::move(session)) {}

    ~SdlBackend() override {
        // Each running timer is removed so SDL posts no more ticks once the backend is gone.
        for (const auto& [id, sdlId] : _timers) SDL_RemoveTimer(sdlId);
        _joystick.Close();
    }

    std::string Name() const override { return "sdl"; }

    void Poll() override {
        // A move the session marked pending goes out before any queued event, with the buttons
        // read now; a real motion event in HandleMotion clears the mark, so the same move is not
        // reported twice.
        if (_session->pendingMove) {
            _session->pendingMove = false;
            EmitOSEvent(EVENT_MOUSEMOVE, MoveButton(SDL_GetMouseState(nullptr, nullptr)), _mods,
                        _session->mouse.X(), _session->mouse.Y());
        }
        SDL_Event event;
        while (SDL_PollEvent(&event)) Handle(event);
        // A lost display asks the program to end, like a close request, once.
        if (!_displayLost && detail::DisplayConnectionLost()) {
            _displayLost = true;
            EmitOSEvent(EVENT_APPTERMINATE, 0, _mods, 0, 0);
        }
    }

    void Wait() override {
        // The wait wakes now and then: on a dead display connection no message ever comes,
        // and the loss is only seen by pumping.
        if (!_session->pendingMove && !_displayLost) SDL_WaitEventTimeout(nullptr, 200);
        Poll();
    }

    bool DisplayLost() override { return _displayLost; }

    void MoveMouse(int x, int y) override { _session->MoveMouse(x, y); }

    void SetMouseVisible(bool visible) override {
        _session->mouseVisible = visible;
        _session->UpdateMouseWindow();
        _session->ApplyMouseMode();
    }

    // Counted from the system's start, not SDL's: the game seeds its generator from it.
    uint32_t Millisecs() override { return SystemMillisecs(); }

    void Delay(int ms) override {
        if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
    }

    int StartTimer(int periodMs) override {
        // A period of zero or less, or a timer SDL cannot start, returns 0; real ids start at 1,
        // so 0 never names a timer.
        if (periodMs <= 0) return 0;
        int id = _nextTimer++;
        SDL_TimerID sdlId = SDL_AddTimer(static_cast<Uint32>(periodMs), PostTimerTick,
                                         reinterpret_cast<void*>(static_cast<intptr_t>(id)));
        if (!sdlId) return 0;
        // The SDL id is kept so StopTimer and the destructor can remove it. StopTimer ignores an
        // id it does not hold, whether stopped before or never issued.
        _timers[id] = sdlId;
        return id;
    }

    void StopTimer(int id) override {
        auto it = _timers.find(id);
        if (it == _timers.end()) return;
        SDL_RemoveTimer(it->second);
        _timers.erase(it);
    }

    // Every port reads the first joystick.
    bool ReadJoystick(int, JoystickReading& out) override { return _joystick.Read(out); }

    std::unique_ptr<AudioDevice> OpenAudioDevice(int rate, int channels, int frames,
                                                 AudioCallback callback) override {
        return detail::OpenSdlAudioDevice(_session, rate, channels, frames, std::move(callback));
    }

    std::vector<DisplayMode> DisplayModes() override {
        std::vector<DisplayMode> modes;
        // A negative count, which SDL returns on error, leaves the loop unrun and the list empty.
        int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode mode;
            // A mode SDL fails to describe is skipped; the rest of the list is still read.
            if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
            modes.push_back({mode.w, mode.h, static_cast<int>(SDL_BITSPERPIXEL(mode.format)),
                             mode.refresh_rate});
        }
        return modes;
    }

    bool MakeSharedContextCurrent() override { return _session->MakeSharedContextCurrent(); }

    std::unique_ptr<GLWindow> CreateGLWindow(const GLWindowRequest& request) override {
        return _session->CreateGLWindow(_session, request);
    }

    void MakeNoContextCurrent() override { SDL_GL_MakeCurrent(nullptr, nullptr); }

    void* GLProcAddress(const char* name) override { return SDL_GL_GetProcAddress(name); }

    // The pointer is given back while a dialog is up (the game may hide or capture it), and
    // the game's pointer mode is restored afterwards.
    int ShowMessageBox(MessageBoxKind kind, const std::string& title, const std::string& text,
                       bool serious) override {
        ReleasePointer();
        const int answer =
            detail::ShowSdlMessageBox(_session->GameWindow(), kind, title, text, serious);
        _session->ApplyMouseMode();
        return answer;
    }

    std::string RequestFile(const FileRequest& request) override {
        ReleasePointer();
        std::string path = ChooseWithDesktop(request, false, SearchPath());
        _session->ApplyMouseMode();
        return path;
    }

    std::string RequestDir(const std::string& text, const std::string& path) override {
        ReleasePointer();
        // A directory request reuses FileRequest with no filter and no save flag, and the chooser
        // is told to pick a directory.
        std::string chosen =
            ChooseWithDesktop(FileRequest{text, {}, false, path}, true, SearchPath());
        _session->ApplyMouseMode();
        return chosen;
    }

    bool OpenURL(const std::string& url) override { return detail::OpenSdlUrl(url); }

  private:
    static std::string SearchPath() {
        const char* path = SDL_getenv("PATH");
        // Without PATH, a fixed standard search path is used to look for a desktop chooser.
        return path ? path : "/usr/local/bin:/usr/bin:/bin";
    }

    // Marked in the session, so that ApplyMouseMode captures the pointer again.
    void ReleasePointer() {
        // Only a captured pointer is released, and the session flag is cleared with it; the cursor
        // is shown in every case.
        if (_session->relativeMode) {
            SDL_SetRelativeMouseMode(SDL_FALSE);
            _session->relativeMode = false;
        }
        SDL_ShowCursor(SDL_ENABLE);
    }

    void Handle(const SDL_Event& event) {
        // The tick type is known only at run time, so it is tested before the switch on SDL's
        // fixed types.
        if (event.type == gTimerEventType.load()) {
            DispatchTimerTick(event.user.code);
            return;
        }
        switch (event.type) {
            case SDL_QUIT:  // also SIGINT and SIGTERM
                EmitOSEvent(EVENT_APPTERMINATE, 0, _mods, 0, 0);
                break;
            case SDL_WINDOWEVENT:
                HandleWindowEvent(event.window);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                HandleKey(event.key);
                break;
            case SDL_TEXTINPUT:
                EmitText(event.text.text, _mods);
                break;
            case SDL_MOUSEMOTION:
                HandleMotion(event.motion);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                HandleButton(event.button);
                break;
            case SDL_MOUSEWHEEL: {
                int steps = event.wheel.y;
                // Flipped wheels report inverted values, so the sign is turned back. A purely
                // horizontal scroll has y 0 and emits nothing.
                if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
                if (steps != 0)
                    EmitOSEvent(EVENT_MOUSEWHEEL, steps, _mods, _session->mouse.X(),
                                _session->mouse.Y());
                break;
            }
            default:
                break;
        }
    }

    void HandleWindowEvent(const SDL_WindowEvent& event) {
        switch (event.event) {
            case SDL_WINDOWEVENT_CLOSE:
                EmitOSEvent(EVENT_APPTERMINATE, 0, _mods, 0, 0);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                EmitOSEvent(EVENT_APPRESUME, 0, _mods, 0, 0);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                EmitOSEvent(EVENT_APPSUSPEND, 0, _mods, 0, 0);
                break;
            case SDL_WINDOWEVENT_ENTER:
                // Enter and leave carry no modifier mask, unlike the other events here.
                EmitOSEvent(EVENT_MOUSEENTER, 0, 0, _session->mouse.X(), _session->mouse.Y());
                break;
            case SDL_WINDOWEVENT_LEAVE:
                EmitOSEvent(EVENT_MOUSELEAVE, 0, 0, _session->mouse.X(), _session->mouse.Y());
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                // A size change only refits the pointer's letterbox; positions are remapped at the
                // next pointer event.
                _session->UpdateMouseWindow();
                break;
            default:
                break;
        }
    }

    void HandleKey(const SDL_KeyboardEvent& event) {
        // The game's modifier mask changes only on modifier key events, taken from the modifier
        // state SDL reports with that event.
        if (IsModifierKey(event.keysym.scancode)) _mods = ModifierMask(event.keysym.mod);
        int key = VirtualKeyFromScancode(event.keysym.scancode);
        // A key with no code gives no event at all, not even a typed control character.
        if (key == 0) return;
        // Alt+Enter is the other full-screen key: it reaches the game as F11 (down and up),
        // so it neither skips the logo nor starts a game as Enter would.
        bool enter = event.keysym.scancode == SDL_SCANCODE_RETURN ||
                     event.keysym.scancode == SDL_SCANCODE_KP_ENTER;
        if (enter) {
            if (event.type == SDL_KEYDOWN && !event.repeat)
                _enterIsFullScreenKey = (event.keysym.mod & KMOD_ALT) != 0;
            if (_enterIsFullScreenKey) {
                key = KEY_F11;
                if (event.type == SDL_KEYUP) _enterIsFullScreenKey = false;
            }
        }
        if (event.type == SDL_KEYUP) {
            EmitOSEvent(EVENT_KEYUP, key, _mods, 0, 0);
            return;
        }
        EmitOSEvent(event.repeat ? EVENT_KEYREPEAT : EVENT_KEYDOWN, key, _mods, 0, 0);
        // The control character follows the press and each repeat.
        if (TypesControlCharacter(key)) EmitOSEvent(EVENT_KEYCHAR, key, _mods, 0, 0);
    }

    void HandleMotion(const SDL_MouseMotionEvent& event) {
        auto& s = *_session;
        s.UpdateMouseWindow();
        if (s.relativeMode) {
            // In relative mode only the deltas count; the absolute window position in the event is
            // not used.
            s.mouse.MoveBy(event.xrel, event.yrel);
        } else if (event.x == s.warpWindowX && event.y == s.warpWindowY) {
            // The pointer arrived where MoveMouse put it: report exactly the point asked for.
            s.mouse.MoveTo(s.warpFieldX, s.warpFieldY);
        } else {
            // Any other position drops the warp target, so a later arrival at that window pixel is
            // mapped in the usual way.
            s.warpWindowX = s.warpWindowY = -1;
            s.mouse.SetFromWindow(event.x, event.y);
        }
        s.pendingMove = false;
        // The pending mark is cleared because this event already reports the current position.
        EmitOSEvent(EVENT_MOUSEMOVE, MoveButton(event.state), _mods, s.mouse.X(), s.mouse.Y());
    }

    void HandleButton(const SDL_MouseButtonEvent& event) {
        int button = ButtonNumber(event.button);
        if (button == 0) return;
        auto& s = *_session;
        // In relative mode the click is placed at the position tracked from the deltas, not at the
        // event's window coordinates.
        if (!s.relativeMode) {
            s.UpdateMouseWindow();
            s.mouse.SetFromWindow(event.x, event.y);
        }
        EmitOSEvent(event.type == SDL_MOUSEBUTTONDOWN ? EVENT_MOUSEDOWN : EVENT_MOUSEUP, button,
                    _mods, s.mouse.X(), s.mouse.Y());
    }

    std::shared_ptr<SdlSession> _session;
    detail::SdlJoystick _joystick;
    int _mods = 0;
    bool _enterIsFullScreenKey = false;  // the Enter key held went down with Alt
    std::map<int, SDL_TimerID> _timers;
    int _nextTimer = 1;
    bool _displayLost = false;
};

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend(std::string* error, const std::string& windowClass) {
    auto session = SdlSession::Start(error, windowClass);
    if (!session) return nullptr;
    // The tick type is registered once per process and kept for later backends, since timer
    // threads read it.
    if (gTimerEventType.load() == 0) {
        Uint32 type = SDL_RegisterEvents(1);
        // SDL_RegisterEvents returns (Uint32)-1 when no user event types are left.
        if (type == static_cast<Uint32>(-1)) {
            if (error) *error = "cannot start the SDL event queue";
            return nullptr;
        }
        gTimerEventType = type;
    }
    // Joysticks are read afresh at each query, so their events would only fill the queue.
    SDL_JoystickEventState(SDL_IGNORE);
    SDL_GameControllerEventState(SDL_IGNORE);
    return std::make_unique<SdlBackend>(std::move(session));
}

}  // namespace zestrons
