#pragma once

#include <memory>

#include "platform/Event.h"
#include "platform/Joystick.h"
#include "platform/Keys.h"
#include "platform/System.h"

namespace zestrons {

// Polled keyboard and mouse. Every query first pumps the system messages, so the tables
// are current when it answers; the flushes pump too, then clear.

int KeyDown(int key);
// Presses since the last call for this key (a held key counts once).
int KeyHit(int key);
// The next typed character, 0 when none is queued (the queue keeps 256).
int GetChar();
void FlushKeys();

int MouseDown(int button);
int MouseHit(int button);
int MouseX();
int MouseY();
// Accumulated wheel steps.
int MouseZ();
// Clears buttons, hits and the wheel; the position stays.
void FlushMouse();

// 1 while the application is in the background.
int AppSuspended();
// 1 once after a close request (window close, SIGINT, SIGTERM), then 0 until the next.
int AppTerminate();

int WaitKey();
int WaitChar();
int WaitMouse();

// The tables follow events only between these two; a non-null source accepts only its
// own events.
void EnablePolledInput(std::shared_ptr<void> source = nullptr);
void DisablePolledInput();

}  // namespace zestrons
