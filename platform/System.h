#pragma once

namespace zestrons {

// Pumps every pending system message into the event layer. A call made while a pump is
// already running returns at once.
void PollSystem();
// Blocks until a message arrives (without spinning), then pumps; same re-entry rule.
void WaitSystem();

// Pointer position in the game's field coordinates, and its visibility over the window.
void MoveMouse(int x, int y);
void HideMouse();
void ShowMouse();

}  // namespace zestrons
