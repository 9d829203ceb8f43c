#pragma once

#include <memory>

namespace zestrons {

// A drifting, spinning burger: size 1 big, 2 medium, 3 small.
struct burger_tag : std::enable_shared_from_this<burger_tag> {
    float size = 0;
    float x = 0;
    float y = 0;
    float speed = 0;
    float scale = 0;
    float rotation = 0;
    float direction = 0;

    static int Create(int x, int y, int size, int count);
    int update();

  private:
    void break_up();
    void particles_by_size();
    void score(int n);
    void leave();
};

}  // namespace zestrons
