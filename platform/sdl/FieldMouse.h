#pragma once

namespace zestrons {

// The pointer position in the game's field coordinates. The field is shown letterboxed in
// the window (scaled to fit, aspect kept, centred); positions are clamped to the field.
// Relative motion (in window units) keeps a fractional remainder, so slow movements add up.
class FieldMouse {
  public:
    // The field size; 0 x 0 makes the field the window itself.
    void SetField(int width, int height);
    void SetWindowSize(int width, int height);

    // An absolute pointer position in window coordinates.
    void SetFromWindow(int wx, int wy);
    // A relative motion in window coordinates.
    void MoveBy(int dx, int dy);
    // A position in field coordinates.
    void MoveTo(int x, int y);

    // The window pixel that shows field point (x, y); SetFromWindow of it gives (x, y) back
    // whenever the field is not shown shrunk.
    void WindowPoint(int x, int y, int& wx, int& wy) const;

    int X() const;
    int Y() const;

  private:
    struct Box {
        int x, y, width, height, fieldW, fieldH;
    };
    Box Fit() const;
    void Clamp();

    int _fieldW = 0;
    int _fieldH = 0;
    int _windowW = 0;
    int _windowH = 0;
    double _x = 0;
    double _y = 0;
};

}  // namespace zestrons
