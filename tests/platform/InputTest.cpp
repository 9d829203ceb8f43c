/*
 * Drives the polled keyboard, mouse and joystick state, the character queue and the suspend and
 * terminate flags by pushing events into a headless back end, then checks the event queue, event
 * texts and the hook tables directly. The Input tests get a fresh back end with polled input
 * switched on from HeadlessTest; the Event and Backend tests set their own back end, or none, and
 * clean up after themselves. Key and button state changes as each event is emitted, while a query
 * reads it and, for hits, resets the count to 0.
 */
#include "platform/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/RuntimeError.h"
#include "platform/Time.h"
#include "platform/Timer.h"
#include "tests/platform/HeadlessFixture.h"

namespace zestrons {
namespace {

class Input : public testing::HeadlessTest {
  protected:
    // Hands an event to the headless back end with no modifier keys; the position matters only for
    // mouse events.
    void Push(int id, int data = 0, int x = 0, int y = 0) {
        Headless().PushEvent(id, data, 0, x, y);
    }
};

// KeyDown reports whether the key is held, and KeyHit counts presses since the last KeyHit and
// then resets to 0; neither repeats nor a second down while held add a hit.
TEST_F(Input, AHeldKeyIsOneHit) {
    Push(EVENT_KEYDOWN, KEY_LEFT);
    for (int i = 0; i < 30; ++i) Push(EVENT_KEYREPEAT, KEY_LEFT);
    Push(EVENT_KEYDOWN, KEY_LEFT);  // a second down while held is not a new press
    EXPECT_EQ(KeyDown(KEY_LEFT), 1);
    EXPECT_EQ(KeyHit(KEY_LEFT), 1);
    EXPECT_EQ(KeyHit(KEY_LEFT), 0);
    EXPECT_EQ(KeyDown(KEY_LEFT), 1);
    Push(EVENT_KEYUP, KEY_LEFT);
    EXPECT_EQ(KeyDown(KEY_LEFT), 0);
    Push(EVENT_KEYDOWN, KEY_LEFT);
    EXPECT_EQ(KeyHit(KEY_LEFT), 1);
}

// Two down/up pairs give 2 hits on one query; KEY_CONTROL is a key of its own and does not sum the
// left and right keys, so it reads 0.
TEST_F(Input, PressesBetweenQueriesAddUp) {
    for (int i = 0; i < 2; ++i) {
        Push(EVENT_KEYDOWN, KEY_LCONTROL);
        Push(EVENT_KEYUP, KEY_LCONTROL);
    }
    Push(EVENT_KEYDOWN, KEY_RCONTROL);
    EXPECT_EQ(KeyHit(KEY_LCONTROL), 2);
    EXPECT_EQ(KeyHit(KEY_RCONTROL), 1);
    EXPECT_EQ(KeyHit(KEY_CONTROL), 0);
    EXPECT_EQ(KeyDown(KEY_LCONTROL), 0);
}

// Codes outside the tables (300, -4 and 256 for keys; 9 and -1 for mouse buttons) read 0, whether
// they were pushed or only queried.
TEST_F(Input, KeyCodesOutOfRangeAreIgnored) {
    Push(EVENT_KEYDOWN, 300);
    Push(EVENT_KEYDOWN, -4);
    Push(EVENT_MOUSEDOWN, 9);
    EXPECT_EQ(KeyDown(300), 0);
    EXPECT_EQ(KeyHit(-4), 0);
    EXPECT_EQ(KeyDown(256), 0);
    EXPECT_EQ(MouseDown(9), 0);
    EXPECT_EQ(MouseHit(-1), 0);
}

TEST_F(Input, TheCharacterQueueHoldsTwoHundredFiftySix) {
    // 257 characters are pushed, but only the first 256 are kept in order; the 257th is dropped,
    // not the oldest.
    for (int i = 0; i < 257; ++i) Push(EVENT_KEYCHAR, 'a' + i % 26);
    std::vector<int> got;
    while (int c = GetChar()) got.push_back(c);
    ASSERT_EQ(got.size(), 256u);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], 'a' + static_cast<int>(i % 26));
    // The queue keeps working after it wrapped.
    Push(EVENT_KEYCHAR, 'x');
    Push(EVENT_KEYCHAR, 'y');
    EXPECT_EQ(GetChar(), 'x');
    EXPECT_EQ(GetChar(), 'y');
    EXPECT_EQ(GetChar(), 0);
}

TEST_F(Input, FlushKeysEmptiesEverything) {
    Push(EVENT_KEYDOWN, KEY_SPACE);
    Push(EVENT_KEYCHAR, 'q');
    FlushKeys();
    EXPECT_EQ(KeyDown(KEY_SPACE), 0);
    EXPECT_EQ(KeyHit(KEY_SPACE), 0);
    EXPECT_EQ(GetChar(), 0);
}

// A suspend clears held keys, mouse buttons, their hits and the character queue; AppSuspended
// stays 1 on every read until the resume, unlike AppTerminate.
TEST_F(Input, SuspendAndResumeFlushInput) {
    Push(EVENT_KEYDOWN, KEY_UP);
    Push(EVENT_MOUSEDOWN, MOUSE_LEFT, 5, 6);
    Push(EVENT_KEYCHAR, 'z');
    EXPECT_EQ(KeyDown(KEY_UP), 1);
    Push(EVENT_APPSUSPEND);
    EXPECT_EQ(AppSuspended(), 1);
    EXPECT_EQ(KeyDown(KEY_UP), 0);
    EXPECT_EQ(KeyHit(KEY_UP), 0);
    EXPECT_EQ(MouseDown(MOUSE_LEFT), 0);
    EXPECT_EQ(MouseHit(MOUSE_LEFT), 0);
    EXPECT_EQ(GetChar(), 0);
    EXPECT_EQ(AppSuspended(), 1);
    // A key pressed while suspended leaves no hit behind after the resume.
    Push(EVENT_KEYDOWN, KEY_DOWN);
    Push(EVENT_APPRESUME);
    EXPECT_EQ(AppSuspended(), 0);
    EXPECT_EQ(KeyHit(KEY_DOWN), 0);
}

// AppTerminate reads 1 just once after the event, then 0 again.
TEST_F(Input, TerminateRequestReadsOnce) {
    EXPECT_EQ(AppTerminate(), 0);
    Push(EVENT_APPTERMINATE);
    EXPECT_EQ(AppTerminate(), 1);
    EXPECT_EQ(AppTerminate(), 0);
}

// Wheel events add up, 1 + 1 - 3 = -1; FlushMouse clears the wheel and the buttons but keeps the
// position.
TEST_F(Input, MouseButtonsPositionAndWheel) {
    Push(EVENT_MOUSEMOVE, 0, 100, 200);
    Push(EVENT_MOUSEDOWN, MOUSE_RIGHT, 100, 200);
    Push(EVENT_MOUSEWHEEL, 1);
    Push(EVENT_MOUSEWHEEL, 1);
    Push(EVENT_MOUSEWHEEL, -3);
    EXPECT_EQ(MouseX(), 100);
    EXPECT_EQ(MouseY(), 200);
    EXPECT_EQ(MouseZ(), -1);
    EXPECT_EQ(MouseDown(MOUSE_RIGHT), 1);
    EXPECT_EQ(MouseHit(MOUSE_RIGHT), 1);
    EXPECT_EQ(MouseHit(MOUSE_RIGHT), 0);
    Push(EVENT_MOUSEUP, MOUSE_RIGHT);
    EXPECT_EQ(MouseDown(MOUSE_RIGHT), 0);
    Push(EVENT_MOUSEDOWN, MOUSE_LEFT);
    FlushMouse();
    EXPECT_EQ(MouseZ(), 0);
    EXPECT_EQ(MouseDown(MOUSE_LEFT), 0);
    EXPECT_EQ(MouseHit(MOUSE_LEFT), 0);
    EXPECT_EQ(MouseX(), 100);
    EXPECT_EQ(MouseY(), 200);
}

// MoveMouse reaches the back end and is read back at once, with no move event in between;
// HideMouse and ShowMouse are handed to the back end too.
TEST_F(Input, MoveMouseIsReadBackAndVisibilityForwarded) {
    MoveMouse(512, 340);
    EXPECT_EQ(Headless().MouseFieldX(), 512);
    EXPECT_EQ(MouseX(), 512);
    EXPECT_EQ(MouseY(), 340);
    HideMouse();
    EXPECT_FALSE(Headless().MouseVisible());
    ShowMouse();
    EXPECT_TRUE(Headless().MouseVisible());
}

// Enabling twice hooks once: were the hook added twice, each event would count twice and KeyHit
// would read 4, not 2.
TEST_F(Input, NothingIsTrackedWhilePolledInputIsOff) {
    DisablePolledInput();
    DisablePolledInput();  // twice is harmless
    Push(EVENT_KEYDOWN, KEY_ENTER);
    EXPECT_EQ(KeyDown(KEY_ENTER), 0);
    EnablePolledInput();
    EnablePolledInput();  // hooked once only
    Push(EVENT_KEYDOWN, KEY_ENTER);
    Push(EVENT_KEYUP, KEY_ENTER);
    Push(EVENT_KEYDOWN, KEY_ENTER);
    EXPECT_EQ(KeyHit(KEY_ENTER), 2);
}

// With a source given, only events from that same object count; pushed system events have no
// source, and another object is ignored.
TEST_F(Input, ASourceFilterAcceptsOnlyItsSource) {
    DisablePolledInput();
    auto window = std::make_shared<int>(1);
    EnablePolledInput(window);
    Push(EVENT_KEYDOWN, KEY_A);  // system messages carry no source
    EXPECT_EQ(KeyDown(KEY_A), 0);
    TEvent::Create(EVENT_KEYDOWN, window, KEY_B)->Emit();
    TEvent::Create(EVENT_KEYDOWN, std::make_shared<int>(2), KEY_C)->Emit();
    EXPECT_EQ(KeyDown(KEY_B), 1);
    EXPECT_EQ(KeyDown(KEY_C), 0);
    DisablePolledInput();
    // Leaves polled input on without a filter for the fixture's TearDown.
    EnablePolledInput();
}

// A timer whose ticks type a key: the only way something arrives while WaitKey blocks.
std::shared_ptr<void> TypeOnTick(int, std::shared_ptr<void> data, const std::shared_ptr<void>&) {
    // The hook data is the emitted TEvent; only the third tick pushes a key, a mouse button and a
    // character, and the event is returned unchanged so later hooks see it.
    auto* e = static_cast<TEvent*>(data.get());
    if (e->id == EVENT_TIMERTICK && e->data == 3) {
        static_cast<HeadlessBackend&>(GetBackend()).PushEvent(EVENT_KEYDOWN, KEY_F5);
        static_cast<HeadlessBackend&>(GetBackend()).PushEvent(EVENT_MOUSEDOWN, MOUSE_MIDDLE);
        static_cast<HeadlessBackend&>(GetBackend()).PushEvent(EVENT_KEYCHAR, '!');
    }
    return data;
}

// Each wait gets a new 100 Hz timer, so its tick count starts again and the third tick comes after
// three 10 ms periods, the 30 ms checked below.
TEST_F(Input, WaitFunctionsBlockUntilInputArrives) {
    AddHook(EmitEventHook(), TypeOnTick);
    Push(EVENT_KEYDOWN, KEY_ESCAPE);  // flushed by WaitKey before it waits
    auto t = CreateTimer(100);
    int start = Millisecs();
    EXPECT_EQ(WaitKey(), KEY_F5);
    EXPECT_EQ(Millisecs() - start, 30);
    StopTimer(t);

    t = CreateTimer(100);
    EXPECT_EQ(WaitMouse(), MOUSE_MIDDLE);
    StopTimer(t);
    t = CreateTimer(100);
    EXPECT_EQ(WaitChar(), '!');
    StopTimer(t);
    RemoveHook(EmitEventHook(), TypeOnTick);
}

// ---- joystick

JoystickReading Pad(uint32_t buttons) {
    // Eight buttons, x at its maximum, y at its minimum and the hat at 9000, which the tests below
    // read as 1, -1 and 0.25 of a turn.
    JoystickReading r;
    r.name = "Test Pad";
    r.buttons = buttons;
    r.buttonCount = 8;
    r.axisMask = 0x3;  // x and y
    r.axisMin[0] = r.axisMin[1] = 0;
    r.axisMax[0] = r.axisMax[1] = 65535;
    r.axisRaw[0] = 65535;
    r.axisRaw[1] = 0;
    r.hasHat = true;
    r.hatRaw = 9000;
    return r;
}

TEST_F(Input, JoystickButtonsAxesAndHat) {
    // 0b1000001 holds buttons 0 and 6; eight buttons give caps 0xFF, and the axis caps are the x
    // and y mask plus 0x200 for the hat.
    Headless().SetJoystick(0, Pad(0b1000001));
    EXPECT_EQ(JoyDown(0), 1);
    EXPECT_EQ(JoyDown(6), 1);
    EXPECT_EQ(JoyDown(1), 0);
    EXPECT_EQ(JoyHit(0), 1);
    EXPECT_EQ(JoyHit(0), 0);  // still held: no new press
    EXPECT_FLOAT_EQ(JoyX(), 1.0f);
    EXPECT_FLOAT_EQ(JoyY(), -1.0f);
    EXPECT_FLOAT_EQ(JoyZ(), 0.0f);
    EXPECT_FLOAT_EQ(JoyHat(), 0.25f);
    EXPECT_EQ(JoyName(), "Test Pad");
    EXPECT_EQ(JoyButtonCaps(), 0xFF);
    EXPECT_EQ(JoyAxisCaps(), 0x3 | 0x200);

    // A hat value of 0xFFFF reads as centred, -1; 32767 of 0..65535 maps to 65534 / 65535 - 1,
    // about -1.5e-5, hence EXPECT_NEAR.
    JoystickReading centred = Pad(0);
    centred.hatRaw = 0xFFFF;
    centred.axisRaw[0] = 32767;
    Headless().SetJoystick(0, centred);
    EXPECT_FLOAT_EQ(JoyHat(), -1.0f);
    EXPECT_NEAR(JoyX(), 0.0f, 1e-4);
    EXPECT_EQ(JoyDown(0), 0);
    // Pressing button 0 again after its release gives a new hit.
    Headless().SetJoystick(0, Pad(1));
    EXPECT_EQ(JoyHit(0), 1);
}

TEST_F(Input, JoystickAxisWithAnOddRange) {
    JoystickReading r = Pad(0);
    r.axisMin[0] = -100;
    r.axisMax[0] = 200;
    r.axisRaw[0] = 50;  // (50 + 100) * 2 / 200 - 1
    // Min and max both 0 leave no range to divide by.
    r.axisMax[1] = 0;   // a broken range reads 0, not NaN
    Headless().SetJoystick(0, r);
    EXPECT_FLOAT_EQ(JoyX(), 0.5f);
    EXPECT_EQ(JoyY(), 0.0f);
}

TEST_F(Input, NoJoystickReadsZero) {
    // Ports 0 to 15 with nothing attached and the out-of-range 16 and -1 all read zero or empty.
    for (int port : {0, 3, 15, 16, -1}) {
        EXPECT_EQ(JoyDown(0, port), 0) << port;
        EXPECT_EQ(JoyHit(0, port), 0) << port;
        EXPECT_EQ(JoyX(port), 0.0f) << port;
        EXPECT_EQ(JoyY(port), 0.0f) << port;
        EXPECT_EQ(JoyName(port), "") << port;
        EXPECT_EQ(JoyButtonCaps(port), 0) << port;
    }
}

// After the joystick is removed, a held button reads released and no hit is left pending, so a
// loop waiting for the release ends at once.
TEST_F(Input, AnUnpluggedJoystickReadsReleased) {
    Headless().SetJoystick(0, Pad(0b111));
    EXPECT_EQ(JoyDown(2), 1);
    Headless().RemoveJoystick(0);
    // A loop waiting for the release, as the game does after a screen, ends.
    int spins = 0;
    while ((JoyDown(2) || JoyHit(2)) && spins < 10) ++spins;
    EXPECT_EQ(spins, 0);
    EXPECT_EQ(JoyX(), 0.0f);
    EXPECT_EQ(JoyHit(0), 0);
}

TEST_F(Input, JoysticksArePerPort) {
    Headless().SetJoystick(1, Pad(0b10));
    EXPECT_EQ(JoyDown(1, 1), 1);
    EXPECT_EQ(JoyDown(1, 0), 0);
}

// ---- events and hooks

TEST(Event, ToStringTexts) {
    // Known ids print their name and every field; extra appears only when it is a string, so the
    // int 42 prints as "". An id with the user bit prints as UserEvent plus its low bits, and any
    // other unknown id prints in decimal, 0x999 as 2457.
    struct Case {
        std::shared_ptr<TEvent> event;
        const char* text;
    };
    const Case cases[] = {
        {TEvent::Create(EVENT_KEYDOWN, nullptr, 65, 2),
         R"(KeyDown: data=65, mods=2, x=0, y=0, extra="")"},
        {TEvent::Create(EVENT_MOUSEMOVE, nullptr, 0, 0, -3, 400),
         R"(MouseMove: data=0, mods=0, x=-3, y=400, extra="")"},
        {TEvent::Create(EVENT_APPTERMINATE, nullptr, 0, 0, 0, 0, std::string("bye")),
         R"(AppTerminate: data=0, mods=0, x=0, y=0, extra="bye")"},
        {TEvent::Create(EVENT_TIMERTICK, nullptr, 7, 0, 0, 0, 42),
         R"(TimerTick: data=7, mods=0, x=0, y=0, extra="")"},
        {TEvent::Create(EVENT_PROCESSEXIT), R"(ProcessExit: data=0, mods=0, x=0, y=0, extra="")"},
        {TEvent::Create(EVENT_GADGETLOSTFOCUS),
         R"(GadgetLostFocus: data=0, mods=0, x=0, y=0, extra="")"},
        {TEvent::Create(static_cast<int>(0x80000003u), nullptr, 1),
         R"(UserEvent3: data=1, mods=0, x=0, y=0, extra="")"},
        {TEvent::Create(0x999), "Unknown Event, id=2457"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.event->ToString(), c.text);
}

TEST(Event, UserIdsCountUpWithTheTopBitSet) {
    // User ids carry the EVENT_USEREVENTMASK bit and come out one apart.
    int a = TEvent::AllocUserId();
    int b = TEvent::AllocUserId();
    EXPECT_NE(a & EVENT_USEREVENTMASK, 0);
    EXPECT_EQ(b, a + 1);
}

// The order in which hooks ran, by the text of their context.
std::vector<std::string> g_calls;

// Records its context and passes the data on unchanged.
std::shared_ptr<void> Tag(int, std::shared_ptr<void> data, const std::shared_ptr<void>& context) {
    g_calls.push_back(*static_cast<std::string*>(context.get()));
    return data;
}

// Replaces the data with its own context, so the result shows which hook ran last.
std::shared_ptr<void> Replace(int, std::shared_ptr<void>, const std::shared_ptr<void>& context) {
    return context;
}

// Removes itself while the hooks are running, matched by its id, function and context.
std::shared_ptr<void> Leave(int id, std::shared_ptr<void> data,
                            const std::shared_ptr<void>& context) {
    g_calls.push_back("leave");
    RemoveHook(id, Leave, context);
    return data;
}

// Each call makes a new string, so two calls with the same text are different contexts to
// RemoveHook.
std::shared_ptr<void> Name(const char* s) {
    return std::make_shared<std::string>(s);
}

// Allocated before any test runs, so that the test exhausting the ids may run in any order.
const int kPriorityHookId = AllocHookId();
const int kChainHookId = AllocHookId();

// Higher priority runs first, and equal priorities run in the order they were added (a before b);
// RemoveHook needs both the function and the context to match.
TEST(Event, HooksRunByPriorityThenByAge) {
    int id = kPriorityHookId;
    auto low = Name("low"), a = Name("a"), b = Name("b"), zero = Name("zero");
    AddHook(id, Tag, zero, 0);
    AddHook(id, Tag, a, 5);
    AddHook(id, Tag, low, -1);
    AddHook(id, Tag, b, 5);
    g_calls.clear();
    RunHooks(id, nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b", "zero", "low"}));

    RemoveHook(id, Tag, b);
    RemoveHook(id, Tag, Name("a"));  // another context: nothing removed
    RemoveHook(id, Replace, a);      // another function: nothing removed
    g_calls.clear();
    RunHooks(id, nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "zero", "low"}));
    for (const auto& context : {a, zero, low}) RemoveHook(id, Tag, context);
    g_calls.clear();
    RunHooks(id, nullptr);
    EXPECT_TRUE(g_calls.empty());
}

TEST(Event, RunHooksPassesDataAlongAndSurvivesSelfRemoval) {
    int id = kChainHookId;
    auto first = Name("first"), second = Name("second"), last = Name("last");
    AddHook(id, Replace, first, 3);
    AddHook(id, Leave, nullptr, 2);
    AddHook(id, Replace, second, 1);
    AddHook(id, Tag, last, 0);
    g_calls.clear();
    // The data goes start, then first (from Replace), then through Leave, then second (from
    // Replace), then through Tag; Replace records nothing, so only leave and last are in g_calls.
    auto result = RunHooks(id, Name("start"));
    EXPECT_EQ(result, second);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"leave", "last"}));
    g_calls.clear();
    // Leave is gone in the second run, and the hooks after it still ran in the first.
    RunHooks(id, nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"last"}));
    // 999 was never allocated.
    EXPECT_EQ(RunHooks(999, first), first);  // an id without a table entry passes data through
    RemoveHook(id, Replace, first);
    RemoveHook(id, Replace, second);
    RemoveHook(id, Tag, last);
}

// A tick from the same source as one still queued takes its place, data and position included, so
// five emits leave four events; ticks from another source and key events are kept apart.
TEST(Event, TheQueueKeepsTwoHundredFiftySixAndMergesTicks) {
    SetBackend(std::make_unique<HeadlessBackend>());
    FlushEvents();
    auto timer = std::make_shared<int>(0);
    auto other = std::make_shared<int>(0);
    TEvent::Create(EVENT_TIMERTICK, timer, 1)->Emit();
    TEvent::Create(EVENT_KEYDOWN, nullptr, 10)->Emit();
    TEvent::Create(EVENT_TIMERTICK, timer, 2, 0, 5, 6)->Emit();
    TEvent::Create(EVENT_TIMERTICK, other, 3)->Emit();
    TEvent::Create(EVENT_KEYDOWN, nullptr, 11)->Emit();  // keys are never merged
    EXPECT_EQ(PeekEventCount(), 4);
    EXPECT_EQ(PollEvent(), EVENT_TIMERTICK);
    EXPECT_EQ(CurrentEvent()->data, 2);
    EXPECT_EQ(CurrentEvent()->x, 5);
    EXPECT_EQ(PollEvent(), EVENT_KEYDOWN);
    EXPECT_EQ(PollEvent(), EVENT_TIMERTICK);
    EXPECT_EQ(CurrentEvent()->source, other);
    EXPECT_EQ(PollEvent(), EVENT_KEYDOWN);
    EXPECT_EQ(CurrentEvent()->data, 11);
    EXPECT_EQ(PollEvent(), 0);

    // Of 300 characters only 256 are queued, with the oldest (0) at the front, so the later ones
    // are dropped.
    for (int i = 0; i < 300; ++i) EmitOSEvent(EVENT_KEYCHAR, i, 0, 0, 0);
    EXPECT_EQ(PeekEventCount(), 256);
    PollEvent();
    EXPECT_EQ(CurrentEvent()->data, 0);
    FlushEvents();
    EXPECT_EQ(PeekEventCount(), 0);
    SetBackend(nullptr);
}

// Hook call depth now and at most, and the events handled, for PumpingIsNotReentrant.
int g_depth = 0;
int g_maxDepth = 0;
int g_handled = 0;

// KeyDown and WaitSystem inside the hook would pump the events still queued; were pumping
// reentrant, those would be handled at depth 2.
std::shared_ptr<void> Nested(int, std::shared_ptr<void> data, const std::shared_ptr<void>&) {
    ++g_depth;
    ++g_handled;
    g_maxDepth = std::max(g_maxDepth, g_depth);
    KeyDown(KEY_A);  // a query inside a hook must not pump again
    WaitSystem();
    --g_depth;
    return data;
}

TEST(Event, PumpingIsNotReentrant) {
    auto backend = std::make_unique<HeadlessBackend>();
    HeadlessBackend& hb = *backend;
    SetBackend(std::move(backend));
    g_depth = g_maxDepth = g_handled = 0;
    AddHook(EmitEventHook(), Nested);
    // Three queued characters, so one PollSystem must handle all three, each at depth 1.
    for (int i = 0; i < 3; ++i) hb.PushEvent(EVENT_KEYCHAR, 'a');
    PollSystem();
    RemoveHook(EmitEventHook(), Nested);
    EXPECT_EQ(g_handled, 3);
    EXPECT_EQ(g_maxDepth, 1);
    SetBackend(nullptr);
    // Events left queued would reach later tests.
    FlushEvents();
}

TEST(Event, HookIdsRunOut) {
    // Called first so that this hook gets its id while any are left.
    EmitEventHook();
    int last = 0;
    try {
        // The ids run out at 255; the next allocation throws RuntimeError with "Too many hook
        // ids", and so does every one after it.
        for (;;) last = AllocHookId();
    } catch (const RuntimeError& e) {
        EXPECT_STREQ(e.what(), "Too many hook ids");
    }
    if (last != 0) {
        EXPECT_EQ(last, 255);  // 0 when an earlier run used them up
    }
    EXPECT_THROW(AllocHookId(), RuntimeError);
}

TEST(Backend, DefaultsToHeadless) {
    // With no back end set, the headless one is used: it opens no audio device, lists a 1024x768,
    // 32-bit, 60 Hz mode, has no joystick, and StartTimer(0) gives 0.
    SetBackend(nullptr);
    EXPECT_EQ(GetBackend().Name(), "headless");
    EXPECT_EQ(GetBackend().OpenAudioDevice(44100, 2, 1024, nullptr), nullptr);
    bool has1024 = false;
    for (const DisplayMode& m : GetBackend().DisplayModes()) {
        has1024 |= m.width == 1024 && m.height == 768 && m.depth == 32 && m.hertz == 60;
    }
    EXPECT_TRUE(has1024);
    GetBackend().Wait();  // nothing pending, no timer: returns
    JoystickReading r;
    EXPECT_FALSE(GetBackend().ReadJoystick(0, r));
    EXPECT_EQ(GetBackend().StartTimer(0), 0);
}

}  // namespace
}  // namespace zestrons
