/*
 * Keeps the pointer as a fractional field position and converts between window pixels and field
 * pixels through the box that Fit works out from the stored field and window sizes. Every setter
 * ends in Clamp, so the position stays inside the field after any size change or movement. X and Y
 * floor the stored doubles.
 */
#include "platform/sdl/FieldMouse.h"

#include <algorithm>
#include <cmath>

#include "platform/Backend.h"

namespace zestrons {

void FieldMouse::SetField(int width, int height) {
    _fieldW = std::max(width, 0);
    _fieldH = std::max(height, 0);
    Clamp();
}

void FieldMouse::SetWindowSize(int width, int height) {
    _windowW = std::max(width, 0);
    _windowH = std::max(height, 0);
    Clamp();
}

FieldMouse::Box FieldMouse::Fit() const {
    // A zero field size falls back to the window size, so the box spans the window and the mapping
    // is one to one.
    int fieldW = _fieldW > 0 ? _fieldW : _windowW;
    int fieldH = _fieldH > 0 ? _fieldH : _windowH;
    Letterbox box = FitLetterbox(_windowW, _windowH, fieldW, fieldH);
    // If the letterbox comes out empty, as with a window of zero size, the box is the field itself
    // at the origin.
    if (box.width <= 0 || box.height <= 0) box = {0, 0, fieldW, fieldH};
    return {box.x, box.y, box.width, box.height, fieldW, fieldH};
}

void FieldMouse::SetFromWindow(int wx, int wy) {
    Box b = Fit();
    if (b.width <= 0 || b.height <= 0) return;
    // Window pixel centres map into field pixels, so a point placed by WindowPoint maps back.
    _x = std::floor((wx - b.x + 0.5) * b.fieldW / b.width);
    _y = std::floor((wy - b.y + 0.5) * b.fieldH / b.height);
    Clamp();
}

void FieldMouse::MoveBy(int dx, int dy) {
    Box b = Fit();
    if (b.width <= 0 || b.height <= 0) return;
    // The fraction is kept: with the field shown at twice its size, each move of 1 adds 0.5, so
    // two moves shift X by one pixel.
    _x += static_cast<double>(dx) * b.fieldW / b.width;
    _y += static_cast<double>(dy) * b.fieldH / b.height;
    Clamp();
}

void FieldMouse::MoveTo(int x, int y) {
    _x = x;
    _y = y;
    Clamp();
}

void FieldMouse::WindowPoint(int x, int y, int& wx, int& wy) const {
    Box b = Fit();
    // With no field and no window there is nothing to scale by, so the point is passed through
    // unchanged.
    if (b.fieldW <= 0 || b.fieldH <= 0) {
        wx = x;
        wy = y;
        return;
    }
    wx = b.x + static_cast<int>(std::floor((x + 0.5) * b.width / b.fieldW));
    wy = b.y + static_cast<int>(std::floor((y + 0.5) * b.height / b.fieldH));
}

void FieldMouse::Clamp() {
    Box b = Fit();
    if (b.fieldW > 0) _x = std::clamp(_x, 0.0, static_cast<double>(b.fieldW - 1));
    if (b.fieldH > 0) _y = std::clamp(_y, 0.0, static_cast<double>(b.fieldH - 1));
}

int FieldMouse::X() const {
    return static_cast<int>(std::floor(_x));
}
int FieldMouse::Y() const {
    return static_cast<int>(std::floor(_y));
}

}  // namespace zestrons
