#pragma once

#include <optional>
#include <vector>

namespace zestrons::detail {

// Places rectangles on a square page in shelves: rows of one height, filled left to right.
// A rectangle goes on the first shelf tall enough (but not much taller) with a free span wide
// enough; a new shelf opens above the last one while the page has room. Freed spans join
// their free neighbours, and empty shelves at the top of the page are closed again.
class AtlasPacker {
  public:
    struct Place {
        int x, y;
    };

    explicit AtlasPacker(int size) : _size(size) {}

    std::optional<Place> Allocate(int width, int height);
    // Gives back a rectangle Allocate placed at (x, y) with this width.
    void Free(int x, int y, int width);
    bool Empty() const { return _used == 0; }
    int Size() const { return _size; }

  private:
    struct Span {
        int x, width;
        bool used;
    };
    struct Shelf {
        int y, height;
        std::vector<Span> spans;  // in x order, covering the page's width
    };

    static std::optional<int> TakeSpan(Shelf& shelf, int width);

    int _size;
    int _used = 0;
    std::vector<Shelf> _shelves;  // bottom to top
};

}  // namespace zestrons::detail
