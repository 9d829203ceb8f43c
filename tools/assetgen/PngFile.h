#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zestrons::assetgen {

// 8-bit pixels, rows top to bottom, channels 3 (RGB) or 4 (RGBA).
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 4;
    std::vector<uint8_t> pixels;

    uint8_t* At(int x, int y) { return &pixels[(size_t(y) * width + x) * channels]; }
    const uint8_t* At(int x, int y) const { return &pixels[(size_t(y) * width + x) * channels]; }
};

Picture MakePicture(int width, int height, int channels);

// Writes a PNG without time stamps or text, so equal pixels give equal bytes. Throws on failure.
void WritePng(const std::string& path, const Picture& pic);
// Reads an 8-bit RGB or RGBA PNG (others are expanded to RGBA). Throws on failure.
Picture ReadPng(const std::string& path);

}  // namespace zestrons::assetgen
