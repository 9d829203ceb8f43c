/*
 * Provides per-id hook chains and the framework's event queue. Each id holds a singly linked list
 * sorted by falling priority. RunHooks passes a shared_ptr down that list, and each hook returns
 * what the next one receives. Every emitted event runs the chain of EmitEventHook. Its id is
 * allocated on first use, together with QueueHook at priority -10000, so hooks of higher priority
 * see an event before it is queued. PollEvent and WaitEvent move the oldest queued event into the
 * slot that CurrentEvent returns.
 */
#include "platform/Event.h"

#include <array>
#include <deque>

#include "platform/Backend.h"
#include "platform/RuntimeError.h"
#include "platform/System.h"

namespace zestrons {

namespace {

// One chain node. succ owns the next node, so a chain that is running keeps its nodes alive even
// when they are removed meanwhile.
struct THook {
    std::shared_ptr<THook> succ;
    int priority = 0;
    HookFunction func = nullptr;
    std::shared_ptr<void> context;
};

// Hook ids index g_hooks directly. AllocHookId starts from 1, so it never hands out 0.
constexpr int kHookIds = 256;
std::array<std::shared_ptr<THook>, kHookIds> g_hooks;
int g_lastHookId = 0;
int g_lastUserId = 0;

// Gives names only for the built-in ids. Null lets ToString handle user ids and unknown ids
// separately.
const char* EventName(int id) {
    switch (id) {
        case EVENT_APPSUSPEND:
            return "AppSuspend";
        case EVENT_APPRESUME:
            return "AppResume";
        case EVENT_APPTERMINATE:
            return "AppTerminate";
        case EVENT_APPOPENFILE:
            return "AppOpenFile";
        case EVENT_APPIDLE:
            return "AppIdle";
        case EVENT_KEYDOWN:
            return "KeyDown";
        case EVENT_KEYUP:
            return "KeyUp";
        case EVENT_KEYCHAR:
            return "KeyChar";
        case EVENT_KEYREPEAT:
            return "KeyRepeat";
        case EVENT_MOUSEDOWN:
            return "MouseDown";
        case EVENT_MOUSEUP:
            return "MouseUp";
        case EVENT_MOUSEMOVE:
            return "MouseMove";
        case EVENT_MOUSEWHEEL:
            return "MouseWheel";
        case EVENT_MOUSEENTER:
            return "MouseEnter";
        case EVENT_MOUSELEAVE:
            return "MouseLeave";
        case EVENT_TIMERTICK:
            return "TimerTick";
        case EVENT_GADGETACTION:
            return "GadgetAction";
        case EVENT_GADGETPAINT:
            return "GadgetPaint";
        case EVENT_GADGETSELECT:
            return "GadgetSelect";
        case EVENT_GADGETMENU:
            return "GadgetMenu";
        case EVENT_GADGETOPEN:
            return "GadgetOpen";
        case EVENT_GADGETCLOSE:
            return "GadgetClose";
        case EVENT_GADGETDONE:
            return "GadgetDone";
        case EVENT_GADGETLOSTFOCUS:
            return "GadgetLostFocus";
        case EVENT_GADGETSHAPE:
            return "GadgetShape";
        case EVENT_WINDOWMOVE:
            return "WindowMove";
        case EVENT_WINDOWSIZE:
            return "WindowSize";
        case EVENT_WINDOWCLOSE:
            return "WindowClose";
        case EVENT_WINDOWACTIVATE:
            return "WindowActivate";
        case EVENT_WINDOWACCEPT:
            return "WindowAccept";
        case EVENT_MENUACTION:
            return "MenuAction";
        case EVENT_STREAMEOF:
            return "StreamEof";
        case EVENT_STREAMAVAIL:
            return "StreamAvail";
        case EVENT_PROCESSEXIT:
            return "ProcessExit";
        default:
            return nullptr;
    }
}

// ---- the framework's event queue

constexpr size_t kQueueSize = 256;
std::deque<std::shared_ptr<TEvent>> g_queue;
std::shared_ptr<TEvent> g_current;

// These kinds carry only the latest state. A new one overwrites the queued event with the same id
// and the same source pointer, which keeps its place, instead of taking another slot.
bool MergesWhenQueued(int id) {
    return id == EVENT_TIMERTICK || id == EVENT_GADGETACTION || id == EVENT_WINDOWMOVE ||
           id == EVENT_WINDOWSIZE;
}

// Always passes the data on unchanged. A null event is ignored, and a non-merging event that
// arrives while 256 are queued is dropped without notice. The cast assumes every datum on this
// chain is a TEvent.
std::shared_ptr<void> QueueHook(int, std::shared_ptr<void> data, const std::shared_ptr<void>&) {
    auto event = std::static_pointer_cast<TEvent>(data);
    if (!event) return data;
    if (MergesWhenQueued(event->id)) {
        for (auto& queued : g_queue) {
            if (queued->id == event->id && queued->source == event->source) {
                queued->data = event->data;
                queued->mods = event->mods;
                queued->x = event->x;
                queued->y = event->y;
                queued->extra = event->extra;
                return data;
            }
        }
    }
    if (g_queue.size() < kQueueSize) g_queue.push_back(event);
    return data;
}

int StartEventLayer() {
    int id = AllocHookId();
    // Priority -10000 puts queueing after hooks added at the default priority 0, so those hooks
    // see each event first.
    AddHook(id, QueueHook, nullptr, -10000);
    return id;
}

// Callers must check that the queue is not empty first. g_current keeps the event alive after it
// has left the queue, so CurrentEvent can still return it.
std::shared_ptr<TEvent> TakeQueued() {
    g_current = g_queue.front();
    g_queue.pop_front();
    return g_current;
}

}  // namespace

// ---- TEvent

std::shared_ptr<TEvent> TEvent::Create(int id, std::shared_ptr<void> source, int data, int mods,
                                       int x, int y, std::any extra) {
    auto e = std::make_shared<TEvent>();
    e->id = id;
    e->source = std::move(source);
    e->data = data;
    e->mods = mods;
    e->x = x;
    e->y = y;
    e->extra = std::move(extra);
    return e;
}

void TEvent::Emit() {
    // Hooks may keep the event (the queue does), so they need an owning reference.
    std::shared_ptr<TEvent> self = weak_from_this().lock();
    // When the event is not owned by a shared_ptr, for example one on the stack, a heap copy is
    // emitted instead, so changes that hooks make never reach this object.
    if (!self) self = std::make_shared<TEvent>(*this);
    RunHooks(EmitEventHook(), self);
}

std::string TEvent::ToString() const {
    std::string name;
    if (const char* known = EventName(id)) {
        name = known;
    } else if (id & EVENT_USEREVENTMASK) {
        // The unsigned-to-64-bit step avoids overflow: id 0x80000001 gives 0x80000001 - 0x80000000
        // = 1, so "UserEvent1".
        name = "UserEvent" + std::to_string(static_cast<int64_t>(static_cast<uint32_t>(id)) -
                                            int64_t{0x80000000});
    } else {
        // Unknown ids print only the number, with none of the fields.
        return "Unknown Event, id=" + std::to_string(id);
    }
    std::string text = name + ": data=" + std::to_string(data) + ", mods=" + std::to_string(mods) +
                       ", x=" + std::to_string(x) + ", y=" + std::to_string(y) + ", extra=\"";
    // Any payload that is not a std::string prints as extra="".
    if (const std::string* s = std::any_cast<std::string>(&extra)) text += *s;
    return text + "\"";
}

int TEvent::AllocUserId() {
    ++g_lastUserId;
    // The first call gives 0x80000001, a negative int. The addition is done unsigned so the
    // arithmetic stays defined.
    return static_cast<int>(0x80000000u + static_cast<uint32_t>(g_lastUserId));
}

// ---- hooks

int AllocHookId() {
    // With g_lastHookId at 254, 255 < 256 passes and 255 is returned; the next call finds 256 and
    // throws.
    if (g_lastHookId + 1 >= kHookIds) throw RuntimeError("Too many hook ids");
    return ++g_lastHookId;
}

void AddHook(int id, HookFunction func, std::shared_ptr<void> context, int priority) {
    // Out-of-range ids and null functions are ignored without notice.
    if (id < 0 || id >= kHookIds || !func) return;
    auto hook = std::make_shared<THook>();
    hook->priority = priority;
    hook->func = func;
    hook->context = std::move(context);
    std::shared_ptr<THook>* at = &g_hooks[static_cast<size_t>(id)];
    while (*at && (*at)->priority >= priority) at = &(*at)->succ;
    hook->succ = *at;
    *at = hook;
}

void RemoveHook(int id, HookFunction func, const std::shared_ptr<void>& context) {
    if (id < 0 || id >= kHookIds) return;
    for (std::shared_ptr<THook>* at = &g_hooks[static_cast<size_t>(id)]; *at; at = &(*at)->succ) {
        // Context is compared by pointer identity, and only the first match is unlinked.
        if ((*at)->func == func && (*at)->context == context) {
            // The removed hook keeps its successor, so a chain running through it goes on.
            *at = (*at)->succ;
            return;
        }
    }
}

std::shared_ptr<void> RunHooks(int id, std::shared_ptr<void> data) {
    if (id < 0 || id >= kHookIds) return data;
    // The next node is read only after the current hook returns, so a hook inserted right after it
    // during the call runs too. An out-of-range id returns the data untouched.
    for (std::shared_ptr<THook> hook = g_hooks[static_cast<size_t>(id)]; hook; hook = hook->succ) {
        data = hook->func(id, std::move(data), hook->context);
    }
    return data;
}

int EmitEventHook() {
    // A function-local static, so the event layer and its queue hook are installed exactly once,
    // by whichever code first asks for the id.
    static const int id = StartEventLayer();
    return id;
}

void EmitOSEvent(int id, int data, int mods, int x, int y) {
    auto event = TEvent::Create(id, nullptr, data, mods, x, y);
    // Same path as TEvent::Emit, but the event is already shared, so no copy is needed.
    RunHooks(EmitEventHook(), event);
}

// ---- event queue

int PollEvent() {
    // The system is pumped only when nothing is queued, so a backlog drains first. If pumping adds
    // nothing, the current event becomes an empty id-0 event.
    if (g_queue.empty()) PollSystem();
    if (g_queue.empty()) {
        g_current = TEvent::Create(0);
        return 0;
    }
    return TakeQueued()->id;
}

int WaitEvent() {
    while (g_queue.empty()) WaitSystem();
    return TakeQueued()->id;
}

std::shared_ptr<TEvent> CurrentEvent() {
    // Before any event is taken, callers get an id-0 event, never null.
    if (!g_current) g_current = TEvent::Create(0);
    return g_current;
}

int PeekEventCount() {
    // Called only so that the queue hook is installed and later emits are counted. It does not
    // pump the system.
    EmitEventHook();
    return static_cast<int>(g_queue.size());
}

void FlushEvents() {
    // Drops unread events only; the current event stays as it is.
    g_queue.clear();
}

}  // namespace zestrons
