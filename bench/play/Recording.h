#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/RecordingDraw2DDriver.h"

namespace zestrons {

class TPixmap;

// The draw calls of a stretch of play, as the recording driver received them, with the
// pictures they draw: written by play_bench, drawn again by replay_bench.
struct ReplayRecord {
    uint8_t kind = 0;  // a DrawKind
    uint8_t blend = 0;
    uint16_t unused = 0;
    int32_t image = -1;  // Image: index into the recording's images
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, tx = 0, ty = 0;
    int32_t red = 255, green = 255, blue = 255;
    float alpha = 1;
    float ix = 1, iy = 0, jx = 0, jy = 1;
};

struct ReplayImage {
    std::shared_ptr<TPixmap> pixmap;  // RGBA8888
    int flags = 0;
};

struct Recording {
    std::vector<ReplayImage> images;
    std::vector<std::vector<ReplayRecord>> frames;

    // False when the file is missing or damaged.
    bool Load(const std::string& path);
};

class RecordingWriter {
  public:
    // Takes one frame's records (TRecordingDraw2DDriver::LastFrame).
    void AddFrame(const std::vector<TDrawRecord>& records);
    bool Save(const std::string& path) const;
    int Frames() const { return static_cast<int>(_recording.frames.size()); }
    int Images() const { return static_cast<int>(_recording.images.size()); }

  private:
    Recording _recording;
    std::map<const TImageFrame*, int> _index;
};

}  // namespace zestrons
