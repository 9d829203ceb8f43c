/*
 * Keeps each image frame as a source pixmap and builds the driver's drawable frame from it only
 * when drawing asks, rebuilding it whenever GraphicsSeq shows the display was reopened since. Lock
 * and SetPixmap reset a frame's seq to 0, so the next Frame call rebuilds it from the changed
 * pixels. For a one-frame image, pixmap_source lets the pixmap be dropped once its texture exists
 * and read again on Lock. The free functions add the process-wide mask colour, default flags and
 * mid-handle setting to the TImage factories.
 */
#include "graphics/Image.h"

#include <algorithm>

#include "graphics/Draw2D.h"
#include "graphics/Graphics.h"
#include "graphics/Pixmap.h"
#include "platform/RuntimeError.h"

namespace zestrons {

namespace {

// The mask colour every free loader passes to the factories and that GrabImage masks with; black
// until SetMaskColor.
int g_maskRed = 0;
int g_maskGreen = 0;
int g_maskBlue = 0;
// The flags used when a caller passes -1; AutoImageFlags replaces them.
int g_autoImageFlags = IMG_MASKED | IMG_FILTERED;
bool g_autoMidHandle = false;

void CheckFrameIndex(const TImage& image, int index) {
    if (index < 0 || index >= image.FrameCount()) {
        throw RuntimeError("Image frame index " + std::to_string(index) + " out of range");
    }
}

// For example, LoadImage(url) gives IMG_MASKED | IMG_FILTERED unless AutoImageFlags has changed
// the default.
int EffectiveFlags(int flags) {
    return flags == -1 ? g_autoImageFlags : flags;
}

// Null results pass through, so a failed load is not touched.
std::shared_ptr<TImage> AfterLoad(std::shared_ptr<TImage> image) {
    if (image && g_autoMidHandle) MidHandleImage(image);
    return image;
}

}  // namespace

std::shared_ptr<TImageFrame> TImage::Frame(int index) {
    if (index < 0 || index >= FrameCount()) return nullptr;
    const int seq = GraphicsSeq();
    // Before any display is opened GraphicsSeq is 0, which equals the 0 of a frame never made, so
    // no frame is built and the stored null is returned.
    if (seqs[index] != seq) {
        auto driver = CurrentDraw2DDriver();
        if (!driver) return nullptr;
        // Drop the stale frame first so its texture goes before the new one is made.
        frames[index] = nullptr;
        // Reads without writing, so pixmap_source survives and the frame being built is not
        // dropped again.
        frames[index] = driver->CreateFrameFromPixmap(Lock(index, 1, 0), flags);
        // A failed build records 0, so the next call tries again instead of returning null
        // forever.
        seqs[index] = frames[index] ? seq : 0;
        // The texture holds the pixels now; the source gives them again when needed.
        if (frames[index] && pixmap_source && FrameCount() == 1) pixmaps[index] = nullptr;
    }
    return frames[index];
}

std::shared_ptr<TPixmap> TImage::Lock(int index, int /*read*/, int write) {
    CheckFrameIndex(*this, index);
    // Only a one-frame image rereads its source, masked just as SetPixmap would mask it.
    if (!pixmaps[index] && pixmap_source && FrameCount() == 1) {
        auto pixmap = pixmap_source();
        if (pixmap && (flags & IMG_MASKED) && !FormatHasAlpha(pixmap->format))
            pixmap = MaskPixmap(pixmap, mask_r, mask_g, mask_b);
        pixmaps[index] = std::move(pixmap);
    }
    // Writing makes the texture stale; seq 0 forces Frame to rebuild, and the source ends because
    // the pixmap now differs from what it would give.
    if (write) {
        frames[index] = nullptr;
        seqs[index] = 0;
        pixmap_source = nullptr;
    }
    if (!pixmaps[index]) {
        // Cleared to transparent black: a frame never filled draws nothing and hits nothing,
        // instead of showing (and colliding with) whatever the memory held.
        pixmaps[index] = CreatePixmap(width, height, PIX_RGBA8888, 4);
        pixmaps[index]->ClearPixels(0);
    }
    return pixmaps[index];
}

void TImage::SetPixmap(int index, std::shared_ptr<TPixmap> pixmap) {
    CheckFrameIndex(*this, index);
    // A pixmap that already has alpha keeps its own transparency and is not masked.
    if (pixmap && (flags & IMG_MASKED) && !FormatHasAlpha(pixmap->format)) {
        pixmap = MaskPixmap(pixmap, mask_r, mask_g, mask_b);
    }
    // Ending the source stops Frame from dropping this pixmap once it has built the texture.
    pixmap_source = nullptr;
    pixmaps[index] = std::move(pixmap);
    frames[index] = nullptr;
    seqs[index] = 0;
}

std::shared_ptr<TImage> TImage::Create(int width, int height, int frames, int flags, int r, int g,
                                       int b) {
    auto image = std::make_shared<TImage>();
    image->width = std::max(width, 0);
    image->height = std::max(height, 0);
    image->flags = flags;
    image->mask_r = r;
    image->mask_g = g;
    image->mask_b = b;
    // A negative count gives an image with no frames; the three vectors always share one length,
    // and FrameCount reads it from pixmaps.
    const size_t count = static_cast<size_t>(std::max(frames, 0));
    image->pixmaps.assign(count, nullptr);
    image->frames.assign(count, nullptr);
    image->seqs.assign(count, 0);
    return image;
}

std::shared_ptr<TImage> TImage::Load(const std::shared_ptr<TPixmap>& pixmap, int flags, int r,
                                     int g, int b) {
    if (!pixmap) return nullptr;
    auto image = Create(pixmap->width, pixmap->height, 1, flags, r, g, b);
    image->SetPixmap(0, pixmap);
    return image;
}

std::shared_ptr<TImage> TImage::Load(const std::string& url, int flags, int r, int g, int b) {
    return Load(LoadPixmap(url), flags, r, g, b);
}

std::shared_ptr<TImage> TImage::LoadAnim(const std::shared_ptr<TPixmap>& pixmap, int cellWidth,
                                         int cellHeight, int firstCell, int cellCount, int flags,
                                         int r, int g, int b) {
    if (!pixmap || cellWidth <= 0 || cellHeight <= 0 || firstCell < 0 || cellCount < 0) {
        return nullptr;
    }
    // Partial cells at the right and bottom edges are ignored: a 100x64 sheet with 32x32 cells has
    // 3 columns and 2 rows.
    const int columns = pixmap->width / cellWidth;
    const int rows = pixmap->height / cellHeight;
    // Widened to 64 bits so a large firstCell plus cellCount cannot overflow. With 6 cells,
    // firstCell 4 and cellCount 3 need 7, so null is returned.
    if (static_cast<int64_t>(columns) * rows < static_cast<int64_t>(firstCell) + cellCount) {
        return nullptr;
    }
    auto image = Create(cellWidth, cellHeight, cellCount, flags, r, g, b);
    for (int i = firstCell; i < firstCell + cellCount; ++i) {
        // Cells run row by row: with 3 columns, cell 4 is at x 32, y 32.
        const int x = cellWidth * (i % columns);
        const int y = cellHeight * (i / columns);
        // Each frame stores its own copy of its cell's pixels.
        image->SetPixmap(i - firstCell, pixmap->Window(x, y, cellWidth, cellHeight)->Copy());
    }
    return image;
}

std::shared_ptr<TImage> TImage::LoadAnim(const std::string& url, int cellWidth, int cellHeight,
                                         int firstCell, int cellCount, int flags, int r, int g,
                                         int b) {
    // Checked before loading, so bad cell sizes never read the file.
    if (cellWidth <= 0 || cellHeight <= 0) return nullptr;
    return LoadAnim(LoadPixmap(url), cellWidth, cellHeight, firstCell, cellCount, flags, r, g, b);
}

void SetMaskColor(int r, int g, int b) {
    g_maskRed = r;
    g_maskGreen = g;
    g_maskBlue = b;
}

void GetMaskColor(int& r, int& g, int& b) {
    r = g_maskRed;
    g = g_maskGreen;
    b = g_maskBlue;
}

void AutoImageFlags(int flags) {
    if (flags != -1) g_autoImageFlags = flags;
}

void AutoMidHandle(int enable) {
    g_autoMidHandle = enable != 0;
}

std::shared_ptr<TImage> CreateImage(int width, int height, int frames, int flags) {
    // Every image made here is marked IMG_DYNAMIC, whatever the flags.
    flags = EffectiveFlags(flags) | IMG_DYNAMIC;
    return AfterLoad(
        TImage::Create(width, height, frames, flags, g_maskRed, g_maskGreen, g_maskBlue));
}

std::shared_ptr<TImage> LoadImage(const std::string& url, int flags) {
    return AfterLoad(TImage::Load(url, EffectiveFlags(flags), g_maskRed, g_maskGreen, g_maskBlue));
}

std::shared_ptr<TImage> LoadImage(const std::shared_ptr<TPixmap>& pixmap, int flags) {
    return AfterLoad(
        TImage::Load(pixmap, EffectiveFlags(flags), g_maskRed, g_maskGreen, g_maskBlue));
}

std::shared_ptr<TImage> LoadAnimImage(const std::string& url, int cellWidth, int cellHeight,
                                      int firstCell, int cellCount, int flags) {
    return AfterLoad(TImage::LoadAnim(url, cellWidth, cellHeight, firstCell, cellCount,
                                      EffectiveFlags(flags), g_maskRed, g_maskGreen, g_maskBlue));
}

std::shared_ptr<TImage> LoadAnimImage(const std::shared_ptr<TPixmap>& pixmap, int cellWidth,
                                      int cellHeight, int firstCell, int cellCount, int flags) {
    return AfterLoad(TImage::LoadAnim(pixmap, cellWidth, cellHeight, firstCell, cellCount,
                                      EffectiveFlags(flags), g_maskRed, g_maskGreen, g_maskBlue));
}

std::shared_ptr<TImage> LoadImage(const std::shared_ptr<TStream>& stream, int flags) {
    return LoadImage(LoadPixmap(stream), flags);
}

std::shared_ptr<TImage> LoadAnimImage(const std::shared_ptr<TStream>& stream, int cellWidth,
                                      int cellHeight, int firstCell, int cellCount, int flags) {
    // Checked before the stream is read, so bad cell sizes consume nothing.
    if (cellWidth <= 0 || cellHeight <= 0) return nullptr;
    return LoadAnimImage(LoadPixmap(stream), cellWidth, cellHeight, firstCell, cellCount, flags);
}

void GrabImage(const std::shared_ptr<TImage>& image, int x, int y, int frame) {
    if (!image) return;
    auto driver = CurrentDraw2DDriver();
    if (!driver) return;
    // The grabbed rectangle always has the image's size; a bad frame index throws later, in
    // SetPixmap.
    auto pixmap = driver->GrabPixmap(x, y, image->width, image->height);
    if (!pixmap) return;
    // Masks with the global mask colour, not the image's own mask_r, mask_g and mask_b.
    if (image->flags & IMG_MASKED) pixmap = MaskPixmap(pixmap, g_maskRed, g_maskGreen, g_maskBlue);
    image->SetPixmap(frame, pixmap);
}

void MidHandleImage(const std::shared_ptr<TImage>& image) {
    if (!image) return;
    // A 33x20 image gets its handle at (16.5, 10).
    image->handle_x = static_cast<float>(image->width) * 0.5f;
    image->handle_y = static_cast<float>(image->height) * 0.5f;
}

void SetImageHandle(const std::shared_ptr<TImage>& image, float x, float y) {
    if (!image) return;
    image->handle_x = x;
    image->handle_y = y;
}

int ImageWidth(const std::shared_ptr<TImage>& image) {
    return image ? image->width : 0;
}

int ImageHeight(const std::shared_ptr<TImage>& image) {
    return image ? image->height : 0;
}

std::shared_ptr<TPixmap> LockImage(const std::shared_ptr<TImage>& image, int frame, int read,
                                   int write) {
    if (!image) return nullptr;
    return image->Lock(frame, read, write);
}

// Nothing is left to do here, because a writing Lock has already dropped the driver frame.
void UnlockImage(const std::shared_ptr<TImage>& /*image*/, int /*frame*/) {}

}  // namespace zestrons
