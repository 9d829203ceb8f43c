#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zestrons {

class TPixmap;
class TStream;

// Image flags.
constexpr int IMG_MASKED = 1;     // pixels of the mask colour become transparent
constexpr int IMG_FILTERED = 2;   // textures use linear filtering, otherwise nearest
constexpr int IMG_MIPMAPPED = 4;  // textures get a full mipmap chain
constexpr int IMG_DYNAMIC = 8;    // set on every image made by CreateImage

// A driver's drawable copy of one image frame (a texture for OpenGL).
class TImageFrame {
  public:
    virtual ~TImageFrame() = default;
    // Draws the whole frame onto the rectangle (x0, y0)-(x1, y1) taken through the current
    // matrix and then moved by (tx, ty).
    virtual void Draw(float x0, float y0, float x1, float y1, float tx, float ty) = 0;
};

// One or more equally sized frames, each backed by a source pixmap and, made lazily on first
// draw, by a driver frame.
class TImage {
  public:
    virtual ~TImage() = default;

    int width = 0;
    int height = 0;
    int flags = 0;
    int mask_r = 0;
    int mask_g = 0;
    int mask_b = 0;
    float handle_x = 0;
    float handle_y = 0;
    std::vector<std::shared_ptr<TPixmap>> pixmaps;
    std::vector<std::shared_ptr<TImageFrame>> frames;
    std::vector<int> seqs;  // GraphicsSeq under which each driver frame was made; 0 = none
    // Where the pixmap of a one-frame image can be read again (a picture that never changes),
    // or empty. With it, the pixmap is let go once the driver frame is made (the texture holds
    // the pixels) and read again, masked as SetPixmap masks, when Lock needs it. SetPixmap and
    // a writing Lock end it: the image's own pixmap is kept from then on.
    std::function<std::shared_ptr<TPixmap>()> pixmap_source;

    int FrameCount() const { return static_cast<int>(pixmaps.size()); }

    // The driver frame of `index`, (re)made from its pixmap when the display was opened since it
    // was last made. Null when the driver could not make one, no 2D driver is current or the
    // index is outside the image.
    virtual std::shared_ptr<TImageFrame> Frame(int index);
    // The source pixmap of `index` (made empty RGBA when missing). Writing drops the driver frame
    // so the next draw rebuilds it. Throws RuntimeError for an index outside the image.
    virtual std::shared_ptr<TPixmap> Lock(int index, int read, int write);
    // Stores `pixmap` as the source of frame `index`, masking it first when the image is masked
    // and the pixmap has no alpha channel. Throws RuntimeError for an index outside the image.
    virtual void SetPixmap(int index, std::shared_ptr<TPixmap> pixmap);

    static std::shared_ptr<TImage> Create(int width, int height, int frames, int flags, int r,
                                          int g, int b);
    static std::shared_ptr<TImage> Load(const std::string& url, int flags, int r, int g, int b);
    static std::shared_ptr<TImage> Load(const std::shared_ptr<TPixmap>& pixmap, int flags, int r,
                                        int g, int b);
    static std::shared_ptr<TImage> LoadAnim(const std::string& url, int cellWidth, int cellHeight,
                                            int firstCell, int cellCount, int flags, int r, int g,
                                            int b);
    static std::shared_ptr<TImage> LoadAnim(const std::shared_ptr<TPixmap>& pixmap, int cellWidth,
                                            int cellHeight, int firstCell, int cellCount, int flags,
                                            int r, int g, int b);
};

void SetMaskColor(int r, int g, int b);
void GetMaskColor(int& r, int& g, int& b);
// Sets the flags used when -1 is passed; -1 itself leaves them unchanged.
void AutoImageFlags(int flags);
void AutoMidHandle(int enable);

std::shared_ptr<TImage> CreateImage(int width, int height, int frames = 1, int flags = -1);
std::shared_ptr<TImage> LoadImage(const std::string& url, int flags = -1);
std::shared_ptr<TImage> LoadImage(const std::shared_ptr<TPixmap>& pixmap, int flags = -1);
// From an open stream's current position, through the pixmap loaders; the stream stays open.
std::shared_ptr<TImage> LoadImage(const std::shared_ptr<TStream>& stream, int flags = -1);
std::shared_ptr<TImage> LoadAnimImage(const std::string& url, int cellWidth, int cellHeight,
                                      int firstCell, int cellCount, int flags = -1);
std::shared_ptr<TImage> LoadAnimImage(const std::shared_ptr<TPixmap>& pixmap, int cellWidth,
                                      int cellHeight, int firstCell, int cellCount, int flags = -1);
std::shared_ptr<TImage> LoadAnimImage(const std::shared_ptr<TStream>& stream, int cellWidth,
                                      int cellHeight, int firstCell, int cellCount, int flags = -1);

// Copies the back-buffer rectangle at (x, y) of the image's size into frame `frame`.
void GrabImage(const std::shared_ptr<TImage>& image, int x, int y, int frame = 0);
void MidHandleImage(const std::shared_ptr<TImage>& image);
void SetImageHandle(const std::shared_ptr<TImage>& image, float x, float y);
int ImageWidth(const std::shared_ptr<TImage>& image);
int ImageHeight(const std::shared_ptr<TImage>& image);
std::shared_ptr<TPixmap> LockImage(const std::shared_ptr<TImage>& image, int frame = 0,
                                   int read = 1, int write = 1);
void UnlockImage(const std::shared_ptr<TImage>& image, int frame = 0);

}  // namespace zestrons
