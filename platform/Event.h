#pragma once

#include <any>
#include <memory>
#include <string>

namespace zestrons {

constexpr int EVENT_APPMASK = 0x100;
constexpr int EVENT_APPSUSPEND = 0x101;
constexpr int EVENT_APPRESUME = 0x102;
constexpr int EVENT_APPTERMINATE = 0x103;
constexpr int EVENT_APPOPENFILE = 0x104;
constexpr int EVENT_APPIDLE = 0x105;
constexpr int EVENT_KEYMASK = 0x200;
constexpr int EVENT_KEYDOWN = 0x201;
constexpr int EVENT_KEYUP = 0x202;
constexpr int EVENT_KEYCHAR = 0x203;
constexpr int EVENT_KEYREPEAT = 0x204;
constexpr int EVENT_MOUSEMASK = 0x400;
constexpr int EVENT_MOUSEDOWN = 0x401;
constexpr int EVENT_MOUSEUP = 0x402;
constexpr int EVENT_MOUSEMOVE = 0x403;
constexpr int EVENT_MOUSEWHEEL = 0x404;
constexpr int EVENT_MOUSEENTER = 0x405;
constexpr int EVENT_MOUSELEAVE = 0x406;
constexpr int EVENT_TIMERMASK = 0x800;
constexpr int EVENT_TIMERTICK = 0x801;
constexpr int EVENT_GADGETMASK = 0x2000;
constexpr int EVENT_GADGETACTION = 0x2001;
constexpr int EVENT_GADGETPAINT = 0x2002;
constexpr int EVENT_GADGETSELECT = 0x2003;
constexpr int EVENT_GADGETMENU = 0x2004;
constexpr int EVENT_GADGETOPEN = 0x2005;
constexpr int EVENT_GADGETCLOSE = 0x2006;
constexpr int EVENT_GADGETDONE = 0x2007;
constexpr int EVENT_GADGETLOSTFOCUS = 0x2008;
constexpr int EVENT_GADGETSHAPE = 0x2009;
constexpr int EVENT_WINDOWMASK = 0x4000;
constexpr int EVENT_WINDOWMOVE = 0x4001;
constexpr int EVENT_WINDOWSIZE = 0x4002;
constexpr int EVENT_WINDOWCLOSE = 0x4003;
constexpr int EVENT_WINDOWACTIVATE = 0x4004;
constexpr int EVENT_WINDOWACCEPT = 0x4005;
constexpr int EVENT_MENUMASK = 0x8000;
constexpr int EVENT_MENUACTION = 0x8001;
constexpr int EVENT_STREAMMASK = 0x10000;
constexpr int EVENT_STREAMEOF = 0x10001;
constexpr int EVENT_STREAMAVAIL = 0x10002;
constexpr int EVENT_PROCESSMASK = 0x20000;
constexpr int EVENT_PROCESSEXIT = 0x20001;
constexpr int EVENT_USEREVENTMASK = static_cast<int>(0x80000000u);

// Modifier bits of TEvent::mods.
constexpr int MODIFIER_SHIFT = 1;
constexpr int MODIFIER_CONTROL = 2;
constexpr int MODIFIER_OPTION = 4;
constexpr int MODIFIER_SYSTEM = 8;

// One framework event. `source` is the object it concerns (null for window messages);
// `extra` is a free payload, printed by ToString when it holds a std::string.
class TEvent : public std::enable_shared_from_this<TEvent> {
  public:
    int id = 0;
    std::shared_ptr<void> source;
    int data = 0;
    int mods = 0;
    int x = 0;
    int y = 0;
    std::any extra;

    static std::shared_ptr<TEvent> Create(int id, std::shared_ptr<void> source = nullptr,
                                          int data = 0, int mods = 0, int x = 0, int y = 0,
                                          std::any extra = {});
    // Runs the EmitEventHook chain with this event (a copy if it is not held by a shared_ptr).
    void Emit();
    std::string ToString() const;

    // 0x80000001, 0x80000002, ...
    static int AllocUserId();
};

// A hook receives the hook id, the data being passed along the chain and its own
// context, and returns the data for the next hook.
using HookFunction = std::shared_ptr<void> (*)(int id, std::shared_ptr<void> data,
                                               const std::shared_ptr<void>& context);

// Hook ids run from 1 to 255; the allocation after that raises "Too many hook ids".
int AllocHookId();
// Higher priorities run first; equal priorities in the order they were added.
void AddHook(int id, HookFunction func, std::shared_ptr<void> context = nullptr, int priority = 0);
// Removes the first hook with this function and context; nothing if there is none.
void RemoveHook(int id, HookFunction func, const std::shared_ptr<void>& context = nullptr);
std::shared_ptr<void> RunHooks(int id, std::shared_ptr<void> data);

// The hook id every emitted event runs through.
int EmitEventHook();

// Feeds one translated system message to the event layer (source null). Back ends call it.
void EmitOSEvent(int id, int data, int mods, int x, int y);

// The framework's own event queue (up to 256 unread events; timer ticks, gadget actions,
// window moves and sizes of the same source merge into the one already queued).
// PollEvent pumps the system when the queue is empty, then takes the oldest event into
// CurrentEvent and returns its id, 0 when there is none. WaitEvent waits for one.
int PollEvent();
int WaitEvent();
std::shared_ptr<TEvent> CurrentEvent();
int PeekEventCount();
void FlushEvents();

}  // namespace zestrons
