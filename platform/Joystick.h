#pragma once

#include <string>

namespace zestrons {

// Joysticks are read afresh from the back end on every query. Ports 0 to 15; the game
// uses port 0. A port with no joystick (or one unplugged meanwhile) reads as all buttons
// up and every axis 0.

int JoyDown(int button, int port = 0);
// Presses of buttons 0..15 seen by the queries since the last JoyHit for that button.
int JoyHit(int button, int port = 0);
// Axes, nominally -1..1: (raw - min) * 2 / max - 1 with the device's range.
float JoyX(int port = 0);
float JoyY(int port = 0);
float JoyZ(int port = 0);
float JoyR(int port = 0);
float JoyU(int port = 0);
float JoyV(int port = 0);
// Fraction of a full turn clockwise from straight ahead, or -1 when centred.
float JoyHat(int port = 0);
std::string JoyName(int port = 0);
// (1 << buttons) - 1.
int JoyButtonCaps(int port = 0);
// Bits 0..5 for the axes x, y, z, r, u, v; bit 9 for a hat.
int JoyAxisCaps(int port = 0);

}  // namespace zestrons
