#include "platform/sdl/KeyCodes.h"

#include <array>
#include <cstdint>
#include <utility>

namespace zestrons {
namespace {

// Scancode values are the USB HID keyboard usage ids, as SDL defines them.
constexpr std::pair<int, int> kKeys[] = {
    // Main block: letters A..Z, digits 1..9 then 0
    {4, 'A'},
    {5, 'B'},
    {6, 'C'},
    {7, 'D'},
    {8, 'E'},
    {9, 'F'},
    {10, 'G'},
    {11, 'H'},
    {12, 'I'},
    {13, 'J'},
    {14, 'K'},
    {15, 'L'},
    {16, 'M'},
    {17, 'N'},
    {18, 'O'},
    {19, 'P'},
    {20, 'Q'},
    {21, 'R'},
    {22, 'S'},
    {23, 'T'},
    {24, 'U'},
    {25, 'V'},
    {26, 'W'},
    {27, 'X'},
    {28, 'Y'},
    {29, 'Z'},
    {30, '1'},
    {31, '2'},
    {32, '3'},
    {33, '4'},
    {34, '5'},
    {35, '6'},
    {36, '7'},
    {37, '8'},
    {38, '9'},
    {39, '0'},
    {40, 13},   // Return
    {41, 27},   // Escape
    {42, 8},    // Backspace
    {43, 9},    // Tab
    {44, 32},   // Space
    {45, 189},  // - _
    {46, 187},  // = +
    {47, 219},  // [ {
    {48, 221},  // ] }
    {49, 220},  // backslash |
    {50, 220},  // the ISO key left of Return (# ~), where ANSI boards have backslash
    {51, 186},  // ; :
    {52, 222},  // ' "
    {53, 192},  // ` ~
    {54, 188},  // , <
    {55, 190},  // . >
    {56, 191},  // / ?
    {57, 20},   // Caps Lock
    // F1..F12
    {58, 112},
    {59, 113},
    {60, 114},
    {61, 115},
    {62, 116},
    {63, 117},
    {64, 118},
    {65, 119},
    {66, 120},
    {67, 121},
    {68, 122},
    {69, 123},
    {70, 44},   // Print Screen
    {71, 145},  // Scroll Lock
    {72, 19},   // Pause
    {73, 45},   // Insert
    {74, 36},   // Home
    {75, 33},   // Page Up
    {76, 46},   // Delete
    {77, 35},   // End
    {78, 34},   // Page Down
    {79, 39},   // Right
    {80, 37},   // Left
    {81, 40},   // Down
    {82, 38},   // Up
    // Numeric keypad
    {83, 144},  // Num Lock
    {84, 111},  // /
    {85, 106},  // *
    {86, 109},  // -
    {87, 107},  // +
    {88, 13},   // Enter (Windows gives the keypad Enter the Return code)
    {89, 97},
    {90, 98},
    {91, 99},
    {92, 100},
    {93, 101},
    {94, 102},
    {95, 103},
    {96, 104},
    {97, 105},   // 1..9
    {98, 96},    // 0
    {99, 110},   // .
    {100, 226},  // the ISO key right of left Shift (< >)
    {101, 93},   // Application (context menu)
    // F13..F24
    {104, 124},
    {105, 125},
    {106, 126},
    {107, 127},
    {108, 128},
    {109, 129},
    {110, 130},
    {111, 131},
    {112, 132},
    {113, 133},
    {114, 134},
    {115, 135},
    {118, 93},   // Menu
    {127, 173},  // Mute
    {128, 175},  // Volume Up
    {129, 174},  // Volume Down
    {133, 108},  // keypad ,
    // Modifiers: left and right get their own codes
    {224, 162},  // left Ctrl
    {225, 160},  // left Shift
    {226, 164},  // left Alt
    {227, 91},   // left Windows
    {228, 163},  // right Ctrl
    {229, 161},  // right Shift
    {230, 165},  // right Alt
    {231, 92},   // right Windows
    {257, 165},  // Mode switch (AltGr on some layouts)
    // Media and browser keys
    {258, 176},
    {259, 177},
    {260, 178},
    {261, 179},
    {262, 173},
    {263, 181},
    {264, 172},
    {265, 180},
    {266, 183},
    {267, 182},
    {268, 170},
    {269, 172},
    {270, 166},
    {271, 167},
    {272, 169},
    {273, 168},
    {274, 171},
    {282, 95},  // Sleep
};

constexpr int kScancodeCount = 512;

constexpr std::array<uint8_t, kScancodeCount> BuildTable() {
    std::array<uint8_t, kScancodeCount> table{};
    for (const auto& [scancode, key] : kKeys) table[scancode] = static_cast<uint8_t>(key);
    return table;
}

constexpr std::array<uint8_t, kScancodeCount> kTable = BuildTable();

}  // namespace

int VirtualKeyFromScancode(int scancode) {
    if (scancode < 0 || scancode >= kScancodeCount) return 0;
    return kTable[scancode];
}

}  // namespace zestrons
