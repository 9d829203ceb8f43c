/*
 * Keeps one table per port and refreshes it from the back end on every query, so each answer
 * reflects the device at the moment of the call. ReadPort is the single entry point: it copies the
 * button bits, counts presses against the previous reading, rescales up to six axes and the hat,
 * and rebuilds the capability masks. Press counts build up across any queries on that port until
 * JoyHit returns and zeroes one of them. A failed read resets the port to its empty state, pending
 * counts included.
 */
#include "platform/Joystick.h"

#include <array>
#include <cstdint>

#include "platform/Backend.h"

namespace zestrons {

namespace {

constexpr int kPorts = 16;
constexpr int kAxisSlots = 16;
constexpr int kHatSlot = 9;
constexpr int kCountedButtons = 16;

struct JoyPort {
    uint32_t buttons = 0;
    std::array<float, kAxisSlots> axes{};
    std::array<int, kCountedButtons> hits{};
    std::string name;
    int buttonCaps = 0;
    int axisCaps = 0;
};

std::array<JoyPort, kPorts> g_ports;

// Reads the device into the port's tables; null for a port out of range.
JoyPort* ReadPort(int port) {
    if (port < 0 || port >= kPorts) return nullptr;
    JoyPort& p = g_ports[static_cast<size_t>(port)];
    JoystickReading r;
    if (!GetBackend().ReadJoystick(port, r)) {
        // Absent or unplugged: released, so loops waiting for a release end.
        p = JoyPort();
        return &p;
    }
    uint32_t old = p.buttons;
    p.buttons = r.buttons;
    for (int b = 0; b < kCountedButtons; ++b) {
        uint32_t bit = 1u << b;
        // A press is a bit that was clear in this port's previous reading and is set now; only
        // buttons 0..15 are counted, though JoyDown answers for 0..31.
        if (!(old & bit) && (r.buttons & bit)) ++p.hits[static_cast<size_t>(b)];
    }
    for (int axis = 0; axis < 6; ++axis) {
        if (!(r.axisMask & (1u << axis))) continue;
        double raw = r.axisRaw[axis], min = r.axisMin[axis], max = r.axisMax[axis];
        p.axes[static_cast<size_t>(axis)] =
            max == 0 ? 0.0f : static_cast<float>((raw - min) * 2.0 / max - 1.0);
    }
    if (r.hasHat) {
        p.axes[kHatSlot] =
            r.hatRaw >= 0 && r.hatRaw <= 36000 ? static_cast<float>(r.hatRaw / 36000.0) : -1.0f;
    }
    p.name = r.name;
    // The cap at 31 keeps the shift inside 32 bits; 12 buttons give 0xFFF.
    int count = r.buttonCount < 0 ? 0 : (r.buttonCount > 31 ? 31 : r.buttonCount);
    p.buttonCaps = static_cast<int>((1u << count) - 1u);
    p.axisCaps = static_cast<int>(r.axisMask & 0x3Fu) | (r.hasHat ? 1 << kHatSlot : 0);
    return &p;
}

float Axis(int port, int slot) {
    JoyPort* p = ReadPort(port);
    return p ? p->axes[static_cast<size_t>(slot)] : 0.0f;
}

}  // namespace

int JoyDown(int button, int port) {
    JoyPort* p = ReadPort(port);
    if (!p || button < 0 || button >= 32) return 0;
    return (p->buttons >> button) & 1u ? 1 : 0;
}

int JoyHit(int button, int port) {
    JoyPort* p = ReadPort(port);
    if (!p || button < 0 || button >= kCountedButtons) return 0;
    int n = p->hits[static_cast<size_t>(button)];
    p->hits[static_cast<size_t>(button)] = 0;
    return n;
}

float JoyX(int port) {
    return Axis(port, 0);
}
float JoyY(int port) {
    return Axis(port, 1);
}
float JoyZ(int port) {
    return Axis(port, 2);
}
float JoyR(int port) {
    return Axis(port, 3);
}
float JoyU(int port) {
    return Axis(port, 4);
}
float JoyV(int port) {
    return Axis(port, 5);
}
float JoyHat(int port) {
    return Axis(port, kHatSlot);
}

std::string JoyName(int port) {
    JoyPort* p = ReadPort(port);
    return p ? p->name : std::string();
}

int JoyButtonCaps(int port) {
    JoyPort* p = ReadPort(port);
    return p ? p->buttonCaps : 0;
}

int JoyAxisCaps(int port) {
    JoyPort* p = ReadPort(port);
    return p ? p->axisCaps : 0;
}

}  // namespace zestrons
