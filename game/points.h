#pragma once

#include <memory>
#include <string>

namespace zestrons {

// A rising, growing score text (also the words of a taken pick-up).
struct points_tag : std::enable_shared_from_this<points_tag> {
    float x = 0;
    float y = 0;
    float scale = 0;
    float alpha = 0;
    std::string str;

    static int Create(float x, float y, const std::string& text);
    int update();
};

}  // namespace zestrons
