/*
 * Keeps shelves of free and used spans for one page: Allocate reuses a fitting shelf or stacks a
 * new one on top, and Free marks a span free, merges it with its neighbours and drops empty
 * shelves from the top.
 */
#include "graphics/opengl/AtlasPacker.h"

#include <algorithm>

namespace zestrons::detail {

// First fit: the first free span wide enough is cut to the width, and its remainder is inserted as
// a free span right after it.
std::optional<int> AtlasPacker::TakeSpan(Shelf& shelf, int width) {
    for (size_t i = 0; i < shelf.spans.size(); ++i) {
        Span& span = shelf.spans[i];
        if (span.used || span.width < width) continue;
        const int x = span.x;
        if (span.width > width) {
            const Span rest{x + width, span.width - width, false};
            span.width = width;
            shelf.spans.insert(shelf.spans.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
        }
        shelf.spans[i].used = true;
        return x;
    }
    return std::nullopt;
}

std::optional<AtlasPacker::Place> AtlasPacker::Allocate(int width, int height) {
    if (width <= 0 || height <= 0 || width > _size || height > _size) return std::nullopt;
    // A shelf much taller than the rectangle would waste the rows above it.
    for (Shelf& shelf : _shelves) {
        // For height 10, shelves 10 to 17 tall are accepted.
        if (shelf.height < height || shelf.height > height + height / 2 + 2) continue;
        if (auto x = TakeSpan(shelf, width)) {
            ++_used;
            return Place{*x, shelf.y};
        }
    }
    const int top = _shelves.empty() ? 0 : _shelves.back().y + _shelves.back().height;
    if (top + height > _size) return std::nullopt;
    _shelves.push_back({top, height, {{0, _size, false}}});
    // Cannot fail: the new shelf's single free span is _size wide, and width was checked against
    // _size.
    const int x = *TakeSpan(_shelves.back(), width);
    ++_used;
    return Place{x, top};
}

void AtlasPacker::Free(int x, int y, int width) {
    auto shelf =
        std::find_if(_shelves.begin(), _shelves.end(), [&](const Shelf& s) { return s.y == y; });
    if (shelf == _shelves.end()) return;
    auto& spans = shelf->spans;
    auto it = std::find_if(spans.begin(), spans.end(),
                           [&](const Span& s) { return s.x == x && s.width == width && s.used; });
    if (it == spans.end()) return;
    it->used = false;
    --_used;
    // Join with the free neighbours on both sides.
    if (it + 1 != spans.end() && !(it + 1)->used) {
        it->width += (it + 1)->width;
        // erase returns the position after the removed span, so stepping back leaves it on the
        // joined span.
        it = spans.erase(it + 1) - 1;
    }
    if (it != spans.begin() && !(it - 1)->used) {
        (it - 1)->width += it->width;
        spans.erase(it);
    }
    // Only shelves at the top are closed; an empty shelf lower down keeps its height for later
    // rectangles.
    while (!_shelves.empty() && _shelves.back().spans.size() == 1 && !_shelves.back().spans[0].used)
        _shelves.pop_back();
}

}  // namespace zestrons::detail
