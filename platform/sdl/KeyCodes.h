#pragma once

namespace zestrons {

// The key code (Windows virtual-key number, 1..255) of an SDL scancode, or 0 for a key
// without one. Scancodes name physical key positions (USB usage ids), so the mapping does
// not depend on the keyboard layout: letters and punctuation get the codes of the keys at
// the same place on a US keyboard.
int VirtualKeyFromScancode(int scancode);

}  // namespace zestrons
