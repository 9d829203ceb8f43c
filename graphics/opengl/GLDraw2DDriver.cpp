#include "graphics/opengl/GLDraw2DDriver.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <optional>

#include "graphics/Pixmap.h"
#include "graphics/opengl/AtlasPacker.h"
#include "graphics/opengl/GLGraphicsDriver.h"
#include "graphics/opengl/QuadBatch.h"
#include "platform/RuntimeError.h"

namespace zestrons {

namespace detail {

// A shared texture holding many small frames, each bordered by a copy of its edge texels.
struct AtlasPage {
    GLuint name = 0;
    bool filtered = false;
    uint32_t life = 0;
    AtlasPacker packer{TGLDraw2DDriver::kAtlasPageSize};
};

}  // namespace detail

namespace {

using detail::AtlasPage;
using detail::BatchKey;
using detail::BatchVertex;

// What OpenGL was last told, so that no state call is repeated, and what the next quads are
// to be drawn with; quads wait in the batch until something needs them on screen.
struct RendererState {
    int glBlend = 0;  // 0 = unknown
    GLuint glTexture = 0;
    bool glTexturing = false;
    const BatchVertex* arrays = nullptr;  // where the vertex arrays point

    int blend = 0;  // the current blend: of the next quads
    uint8_t color[4] = {0, 0, 0, 0};
    float ix = 0, iy = 0, jx = 0, jy = 0;
    detail::QuadBatch batch;
};

RendererState g_state;
// Counts the renderer's shutdowns. A frame made before the last one leaves its texture to the
// process: the back end and its GL contexts may be gone by the time the frame is freed.
uint32_t g_life = 0;

bool g_atlas = false;
std::vector<std::shared_ptr<AtlasPage>> g_pages;  // of this life, oldest first
// Slots of freed frames. Quads drawn from them may still be in the rasteriser's hands, so
// they are only given back once the frame is shown and no new image can be sent over them.
struct FreedSlot {
    std::shared_ptr<AtlasPage> page;
    int x, y, width;
};
std::vector<FreedSlot> g_freedSlots;

void ApplyBlend(int blend) {
    RendererState& s = g_state;
    if (blend == s.glBlend) return;
    switch (blend) {
        case BLEND_MASK:
            glDisable(GL_BLEND);
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_GEQUAL, 0.5f);
            break;
        case BLEND_ALPHA:
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDisable(GL_ALPHA_TEST);
            break;
        case BLEND_LIGHT:
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            glDisable(GL_ALPHA_TEST);
            break;
        case BLEND_SHADE:
            glEnable(GL_BLEND);
            glBlendFunc(GL_DST_COLOR, GL_ZERO);
            glDisable(GL_ALPHA_TEST);
            break;
        default:
            glDisable(GL_BLEND);
            glDisable(GL_ALPHA_TEST);
            break;
    }
    s.glBlend = blend;
}

// Binds `name` and turns texturing on, or turns it off for 0.
void ApplyTexture(GLuint name) {
    RendererState& s = g_state;
    if (name == 0) {
        if (s.glTexturing) glDisable(GL_TEXTURE_2D);
        s.glTexturing = false;
        return;
    }
    if (s.glTexture != name) glBindTexture(GL_TEXTURE_2D, name);
    s.glTexture = name;
    if (!s.glTexturing) glEnable(GL_TEXTURE_2D);
    s.glTexturing = true;
}

void DrawRun(const BatchKey& key, const BatchVertex* v, const uint32_t* indices, int count) {
    ApplyBlend(key.blend);
    ApplyTexture(key.texture);
    if (g_state.arrays != v) {
        glVertexPointer(2, GL_FLOAT, sizeof(BatchVertex), &v->x);
        glTexCoordPointer(2, GL_FLOAT, sizeof(BatchVertex), &v->u);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(BatchVertex), v->rgba);
        g_state.arrays = v;
    }
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, indices);
}

// Draws the waiting quads.
void Flush() {
    // The batch's arrays may have moved since the last drain.
    g_state.arrays = nullptr;
    g_state.batch.Drain(DrawRun);
}

// The blend a quad is drawn with: alpha blending at full alpha of something whose alpha is
// only ever 0 or 1 (a flat colour, a texture of such texels read without filtering) draws
// the same pixels as the mask or as solid drawing, without reading the pixels beneath.
int EffectiveBlend(GLuint texture, bool binaryAlpha) {
    const RendererState& s = g_state;
    if (s.blend != BLEND_ALPHA || s.color[3] != 255) return s.blend;
    if (texture == 0) return BLEND_SOLID;
    return binaryAlpha ? BLEND_MASK : BLEND_ALPHA;
}

// Queues a quad of four transformed corners with texture coordinates; `binaryAlpha` tells
// that every texel the quad can show has alpha 0 or 255.
void AddQuad(GLuint texture, bool binaryAlpha, float x0, float y0, float x1, float y1, float tx,
             float ty, float u0, float v0, float u1, float v1) {
    RendererState& s = g_state;
    const float ix = s.ix, iy = s.iy, jx = s.jx, jy = s.jy;
    BatchVertex q[4] = {
        {x0 * ix + y0 * iy + tx, x0 * jx + y0 * jy + ty, u0, v0, {}},
        {x1 * ix + y0 * iy + tx, x1 * jx + y0 * jy + ty, u1, v0, {}},
        {x1 * ix + y1 * iy + tx, x1 * jx + y1 * jy + ty, u1, v1, {}},
        {x0 * ix + y1 * iy + tx, x0 * jx + y1 * jy + ty, u0, v1, {}},
    };
    for (BatchVertex& v : q) std::copy(s.color, s.color + 4, v.rgba);
    s.batch.Add(BatchKey{texture, EffectiveBlend(texture, binaryAlpha)}, q);
}

// Prepares an untextured immediate-mode primitive: earlier quads go first.
void BeginShape() {
    Flush();
    ApplyBlend(g_state.blend);
    ApplyTexture(0);
    glColor4ubv(g_state.color);
}

// Makes the shared context current for texture work and restores the display context after,
// also when the work throws.
class SharedContextScope {
  public:
    explicit SharedContextScope(TGLGraphicsDriver& gl) : _gl(gl) {
        Flush();
        _gl.SwapSharedContext();
    }
    ~SharedContextScope() { _gl.SwapSharedContext(); }
    SharedContextScope(const SharedContextScope&) = delete;
    SharedContextScope& operator=(const SharedContextScope&) = delete;

  private:
    TGLGraphicsDriver& _gl;
};

int NextPowerOfTwo(int n) {
    int p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}

bool TextureSizeAccepted(int width, int height) {
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    GLint answer = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &answer);
    return answer != 0;
}

// Whether textures may have any size (OpenGL 2.0 and later, or the extension before it).
bool NonPowerOfTwoTextures() {
    static const bool supported = [] {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (version && std::atoi(version) >= 2) return true;
        return extensions && std::strstr(extensions, "GL_ARB_texture_non_power_of_two");
    }();
    return supported;
}

std::shared_ptr<TPixmap> AsUploadRows(const std::shared_ptr<TPixmap>& p) {
    if (p->format != PIX_RGBA8888 || p->pitch % 4 != 0) return p->Convert(PIX_RGBA8888);
    return p;
}

// A new texture, bound, clamped to its edges on both axes and filtered as given.
GLuint NewBoundTexture(GLint magFilter, GLint minFilter) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    return texture;
}

// Sends the width x height rectangle at (sx, sy) of an RGBA8888 pixmap with whole-pixel rows
// as the sub-image at (dx, dy) of level 0, skipping the rest of each row.
void UploadRect(const TPixmap& rows, int sx, int sy, int width, int height, int dx, int dy) {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rows.pitch / 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, dx, dy, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                    rows.PixelPtr(sx, sy));
}

// Sends an RGBA pixmap as the sub-image at 0, 0 of `level`, skipping row padding.
void Upload(int level, const std::shared_ptr<TPixmap>& p) {
    std::shared_ptr<TPixmap> rows = AsUploadRows(p);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rows->pitch / 4);
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, rows->width, rows->height, GL_RGBA,
                    GL_UNSIGNED_BYTE, rows->pixels);
}

// Whether every pixel of the w x h top left of an RGBA8888 pixmap has alpha 0 or 255.
bool BinaryAlpha(const TPixmap& rows, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = rows.PixelPtr(0, y);
        for (int x = 0; x < w; ++x) {
            const uint8_t a = p[4 * x + 3];
            if (a != 0 && a != 255) return false;
        }
    }
    return true;
}

// A side of `count` texels [first, first + count) of an image, shown over the image's span
// [from, to) in texels.
struct SideCut {
    int first, count;
    float from, to;
};

// How a side of n texels is cut into textures. Between 1024 and 2048 (not a power of two), a
// texture of the next power of two would be mostly padding: the side becomes its first 1024
// texels, and the rest together with the last of those texels, seamed in the middle of that
// shared texel, so that filtering on either side of the seam reads the very texels it would
// read in one texture. Otherwise the side is whole.
std::vector<SideCut> CutSide(int n) {
    constexpr int kPiece = 1024;
    if (n <= kPiece || n >= 2 * kPiece) return {{0, n, 0.0f, static_cast<float>(n)}};
    const float seam = static_cast<float>(kPiece) - 0.5f;
    return {{0, kPiece, 0.0f, seam}, {kPiece - 1, n - kPiece + 1, seam, static_cast<float>(n)}};
}

}  // namespace

// A frame of pieces, each a frame of its own over its cut of the image, showing only its span.
std::shared_ptr<TGLImageFrame> TGLImageFrame::CreateFromPieces(const std::shared_ptr<TPixmap>& src,
                                                               int flags) {
    auto frame = std::make_shared<TGLImageFrame>();
    frame->seq = GraphicsSeq();
    frame->life = g_life;
    const float w = static_cast<float>(src->width), h = static_cast<float>(src->height);
    for (const SideCut& cy : CutSide(src->height)) {
        for (const SideCut& cx : CutSide(src->width)) {
            auto piece =
                CreateFromPixmap(src->Window(cx.first, cy.first, cx.count, cy.count), flags);
            // The piece's texture coordinates per texel, from its u1 / v1 over the whole cut.
            const float du = piece->u1 / static_cast<float>(cx.count);
            const float dv = piece->v1 / static_cast<float>(cy.count);
            piece->u0 = (cx.from - static_cast<float>(cx.first)) * du;
            piece->u1 = (cx.to - static_cast<float>(cx.first)) * du;
            piece->v0 = (cy.from - static_cast<float>(cy.first)) * dv;
            piece->v1 = (cy.to - static_cast<float>(cy.first)) * dv;
            frame->pieces.push_back(
                {std::move(piece), cx.from / w, cy.from / h, cx.to / w, cy.to / h});
        }
    }
    return frame;
}

TGLImageFrame::~TGLImageFrame() {
    if (seq == 0 || name == 0 || life != g_life) return;
    if (page) {
        g_freedSlots.push_back({std::move(page), slotX, slotY, slotWidth});
        return;
    }
    auto gl = GLGraphicsDriver();
    {
        SharedContextScope shared(*gl);
        const GLuint n = name;
        glDeleteTextures(1, &n);
    }
    // The name may be handed out again; the display context must bind afresh.
    if (g_state.glTexture == name) g_state.glTexture = 0;
}

namespace {

// Internal to this file: a frame with a texture of its own even where the atlas is on.
constexpr int kLoneTexture = 1 << 24;

// Whether a quad showing w x h texels over the corners' span dx x dy, under the current
// transform, may show a texel smaller than a pixel, which is when a mipmapped texture reads
// beyond its first level. The rasteriser's estimate of the scale of a turned quad may be up
// to the square root of 2 off, so turned quads need that much room.
bool MayShrink(float dx, float dy, float w, float h) {
    const RendererState& s = g_state;
    const double sx = std::fabs(dx) / w, sy = std::fabs(dy) / h;  // pixels per texel
    if (s.iy == 0 && s.jx == 0) return !(sx * std::fabs(s.ix) >= 1 && sy * std::fabs(s.jy) >= 1);
    // The smallest stretch of the texel-to-pixel mapping: its least singular value.
    const double a = s.ix * sx, b = s.iy * sy, c = s.jx * sx, d = s.jy * sy;
    const double sum = a * a + b * b + c * c + d * d, det = a * d - b * c;
    const double least = (sum - std::sqrt(std::max(sum * sum - 4 * det * det, 0.0))) / 2;
    return !(least >= 2.0);
}

}  // namespace

void TGLImageFrame::Draw(float x0, float y0, float x1, float y1, float tx, float ty) {
    if (mipSource && MayShrink(x1 - x0, y1 - y0, static_cast<float>(mipSource->width),
                               static_cast<float>(mipSource->height))) {
        if (!mipFrame) {
            auto gl = GLGraphicsDriver();
            SharedContextScope shared(*gl);
            mipFrame = CreateFromPixmap(mipSource, mipFlags | kLoneTexture);
        }
        if (mipFrame) mipFrame->Draw(x0, y0, x1, y1, tx, ty);
        return;
    }
    if (pieces.empty()) {
        AddQuad(name, binaryAlpha, x0, y0, x1, y1, tx, ty, u0, v0, u1, v1);
        return;
    }
    // Neighbouring pieces compute their shared edge from the same fraction, so the edge is
    // the same line for both and every pixel along it is drawn once.
    auto at = [](float from, float to, float s) { return s == 1 ? to : from + (to - from) * s; };
    for (const Piece& p : pieces) {
        const TGLImageFrame& f = *p.frame;
        AddQuad(f.name, f.binaryAlpha, at(x0, x1, p.s0), at(y0, y1, p.t0), at(x0, x1, p.s1),
                at(y0, y1, p.t1), tx, ty, f.u0, f.v0, f.u1, f.v1);
    }
}

// A frame on an atlas page of its filtering, with a border of its edge texels around it: the
// page is then sampled inside the frame's rectangle exactly as a texture of the frame's own,
// clamped to its edges, would be. Null when no page can be made.
std::shared_ptr<TGLImageFrame> TGLImageFrame::CreateInAtlas(const std::shared_ptr<TPixmap>& src,
                                                            int flags) {
    constexpr int kPage = TGLDraw2DDriver::kAtlasPageSize;
    const bool filtered = (flags & IMG_FILTERED) != 0;
    const int w = src->width, h = src->height;
    std::shared_ptr<AtlasPage> page;
    std::optional<detail::AtlasPacker::Place> place;
    for (const auto& candidate : g_pages) {
        if (candidate->filtered != filtered) continue;
        place = candidate->packer.Allocate(w + 2, h + 2);
        if (place) {
            page = candidate;
            break;
        }
    }
    if (page) {
        glBindTexture(GL_TEXTURE_2D, page->name);
    } else {
        if (!TextureSizeAccepted(kPage, kPage)) return nullptr;
        page = std::make_shared<AtlasPage>();
        page->filtered = filtered;
        page->life = g_life;
        place = page->packer.Allocate(w + 2, h + 2);
        if (!place) return nullptr;
        const GLint filter = filtered ? GL_LINEAR : GL_NEAREST;
        page->name = NewBoundTexture(filter, filter);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPage, kPage, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        g_pages.push_back(page);
    }

    const std::shared_ptr<TPixmap> rows = AsUploadRows(src);
    const int x = place->x + 1, y = place->y + 1;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    UploadRect(*rows, 0, 0, w, h, x, y);
    // The border: each edge row and column once more outside, and the corners.
    UploadRect(*rows, 0, 0, 1, h, x - 1, y);
    UploadRect(*rows, w - 1, 0, 1, h, x + w, y);
    UploadRect(*rows, 0, 0, w, 1, x, y - 1);
    UploadRect(*rows, 0, h - 1, w, 1, x, y + h);
    UploadRect(*rows, 0, 0, 1, 1, x - 1, y - 1);
    UploadRect(*rows, w - 1, 0, 1, 1, x + w, y - 1);
    UploadRect(*rows, 0, h - 1, 1, 1, x - 1, y + h);
    UploadRect(*rows, w - 1, h - 1, 1, 1, x + w, y + h);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);

    auto frame = std::make_shared<TGLImageFrame>();
    frame->name = page->name;
    frame->binaryAlpha = (flags & (IMG_FILTERED | IMG_MIPMAPPED)) == 0 && BinaryAlpha(*rows, w, h);
    frame->seq = GraphicsSeq();
    frame->life = g_life;
    frame->page = std::move(page);
    frame->slotX = place->x;
    frame->slotY = place->y;
    frame->slotWidth = w + 2;
    frame->u0 = static_cast<float>(x) / kPage;
    frame->v0 = static_cast<float>(y) / kPage;
    frame->u1 = static_cast<float>(x + w) / kPage;
    frame->v1 = static_cast<float>(y + h) / kPage;
    return frame;
}

std::shared_ptr<TGLImageFrame> TGLImageFrame::CreateFromPixmap(
    const std::shared_ptr<TPixmap>& source, int flags) {
    if (!source || source->width <= 0 || source->height <= 0) return nullptr;
    std::shared_ptr<TPixmap> src = source;

    // Power-of-two texture size, halved while OpenGL refuses it.
    int tw = NextPowerOfTwo(src->width);
    int th = NextPowerOfTwo(src->height);
    while (!TextureSizeAccepted(tw, th)) {
        if (tw == 1 && th == 1) throw RuntimeError("Unable to calculate tex size");
        if (tw > 1) tw /= 2;
        if (th > 1) th /= 2;
    }
    const int w = std::min(src->width, tw);
    const int h = std::min(src->height, th);
    if (w != src->width || h != src->height) src = ResizePixmap(src, w, h);

    const bool mipmapped = (flags & IMG_MIPMAPPED) != 0;
    // Smaller levels of pieces would not match those of the whole along the seams, so only
    // frames without mipmaps are cut.
    if (!mipmapped && w == source->width && h == source->height &&
        (CutSide(w).size() > 1 || CutSide(h).size() > 1)) {
        return CreateFromPieces(src, flags);
    }
    if (g_atlas && !(flags & kLoneTexture) && w == source->width && h == source->height &&
        w <= TGLDraw2DDriver::kAtlasLimit && h <= TGLDraw2DDriver::kAtlasLimit) {
        if (auto frame = CreateInAtlas(src, flags)) {
            if (mipmapped) {
                frame->mipSource = src;
                frame->mipFlags = flags;
            }
            return frame;
        }
    }
    // Pad to the texture size, smearing the last column and row one texel outward so that
    // filtering at the image's edge never reaches undefined texels. Without mipmaps the image
    // and its smeared edges are sent straight from the source (below) instead of through a
    // texture-sized pixmap.
    const bool padded = w < tw || h < th;
    std::shared_ptr<TPixmap> tex;
    if (padded && !mipmapped) {
        tex = AsUploadRows(src);
    } else if (padded) {
        tex = CreatePixmap(tw, th, PIX_RGBA8888, 4);
        tex->ClearPixels(0);
        tex->Paste(src, 0, 0);
        if (w < tw) tex->Paste(src->Window(w - 1, 0, 1, h), w, 0);
        if (h < th) {
            tex->Paste(src->Window(0, h - 1, w, 1), 0, h);
            if (w < tw) tex->Paste(src->Window(w - 1, h - 1, 1, 1), w, h);
        }
    } else {
        tex = src->format == PIX_RGBA8888 ? src : src->Convert(PIX_RGBA8888);
    }

    // Filtering and smaller levels blend texels, making alphas in between.
    const bool binaryAlpha =
        (flags & (IMG_FILTERED | IMG_MIPMAPPED)) == 0 && BinaryAlpha(*tex, w, h);
    const GLuint texture =
        (flags & IMG_FILTERED)
            ? NewBoundTexture(GL_LINEAR, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR)
            : NewBoundTexture(GL_NEAREST, mipmapped ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    for (int level = 0, lw = tw, lh = th;; ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        if (!mipmapped || (lw == 1 && lh == 1)) break;
        lw = std::max(lw / 2, 1);
        lh = std::max(lh / 2, 1);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (padded && !mipmapped) {
        UploadRect(*tex, 0, 0, w, h, 0, 0);
        if (w < tw) UploadRect(*tex, w - 1, 0, 1, h, w, 0);
        if (h < th) {
            UploadRect(*tex, 0, h - 1, w, 1, 0, h);
            if (w < tw) UploadRect(*tex, w - 1, h - 1, 1, 1, w, h);
        }
    } else {
        for (int level = 0;; ++level) {
            Upload(level, tex);
            if (!mipmapped || (tex->width == 1 && tex->height == 1)) break;
            tex = ResizePixmap(tex, std::max(tex->width / 2, 1), std::max(tex->height / 2, 1));
        }
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);

    auto frame = std::make_shared<TGLImageFrame>();
    frame->name = texture;
    frame->binaryAlpha = binaryAlpha;
    frame->seq = GraphicsSeq();
    frame->life = g_life;
    frame->u0 = 0;
    frame->v0 = 0;
    frame->u1 = static_cast<float>(w) / static_cast<float>(tw);
    frame->v1 = static_cast<float>(h) / static_cast<float>(th);
    return frame;
}

std::vector<TGraphicsMode> TGLDraw2DDriver::GraphicsModes() {
    return GLGraphicsDriver()->GraphicsModes();
}

std::shared_ptr<TGraphics> TGLDraw2DDriver::AttachGraphics(intptr_t widget, int flags) {
    auto g = GLGraphicsDriver()->AttachGraphics(widget, flags);
    if (!g) return nullptr;
    return TDraw2DGraphics::Create(g, shared_from_this());
}

std::shared_ptr<TGraphics> TGLDraw2DDriver::CreateGraphics(int width, int height, int depth,
                                                           int hertz, int flags) {
    auto g = GLGraphicsDriver()->CreateGraphics(width, height, depth, hertz, flags);
    if (!g) return nullptr;
    return TDraw2DGraphics::Create(g, shared_from_this());
}

void TGLDraw2DDriver::SetGraphics(const std::shared_ptr<TGraphics>& g) {
    Flush();
    auto t = std::dynamic_pointer_cast<TDraw2DGraphics>(g);
    if (!t) {
        TDraw2DGraphics::ClearCurrent();
        GLGraphicsDriver()->SetGraphics(nullptr);
        return;
    }
    GLGraphicsDriver()->SetGraphics(t->_graphics);
    ResetGLContext(t);
    t->MakeCurrent();
}

namespace {

// Gives the freed atlas slots back to their pages; a page left empty is deleted.
void ReleaseFreedSlots() {
    if (g_freedSlots.empty()) return;
    std::vector<GLuint> emptied;
    for (const FreedSlot& f : g_freedSlots) {
        AtlasPage& page = *f.page;
        if (page.life != g_life || page.name == 0) continue;
        page.packer.Free(f.x, f.y, f.width);
        if (!page.packer.Empty()) continue;
        emptied.push_back(page.name);
        page.name = 0;
        std::erase_if(g_pages, [&](const auto& p) { return p.get() == &page; });
    }
    g_freedSlots.clear();
    if (emptied.empty()) return;
    {
        SharedContextScope shared(*GLGraphicsDriver());
        glDeleteTextures(static_cast<GLsizei>(emptied.size()), emptied.data());
    }
    // The names may be handed out again; the display context must bind afresh.
    for (GLuint name : emptied) {
        if (g_state.glTexture == name) g_state.glTexture = 0;
    }
}

}  // namespace

void TGLDraw2DDriver::Flip(int sync) {
    Flush();
    GLGraphicsDriver()->Flip(sync);
    ReleaseFreedSlots();
}

void TGLDraw2DDriver::SetTextureAtlas(bool atlas) {
    g_atlas = atlas;
}

int TGLDraw2DDriver::AtlasPageCount() const {
    return static_cast<int>(g_pages.size());
}

void TGLDraw2DDriver::ResetGLContext(const std::shared_ptr<TGraphics>& g) {
    int width = 0, height = 0, depth = 0, hertz = 0, flags = 0;
    if (g) g->GetSettings(width, height, depth, hertz, flags);
    RendererState& s = g_state;
    s.batch.Clear();
    s.glBlend = 0;
    s.glTexture = 0;
    s.glTexturing = false;
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, width, height);
    // Every primitive has one colour, so flat shading draws the same pixels with less work.
    glShadeModel(GL_FLAT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
}

std::shared_ptr<TImageFrame> TGLDraw2DDriver::CreateFrameFromPixmap(
    const std::shared_ptr<TPixmap>& pixmap, int flags) {
    if (!pixmap) return nullptr;
    auto gl = GLGraphicsDriver();
    if (!gl->EnsureSharedContext()) return nullptr;
    SharedContextScope shared(*gl);
    return TGLImageFrame::CreateFromPixmap(pixmap, flags);
}

// Applied when the next quads are drawn; nothing is sent for a mode already in force.
void TGLDraw2DDriver::SetBlend(int blend) {
    g_state.blend = blend;
}

void TGLDraw2DDriver::SetAlpha(float alpha) {
    if (alpha > 1.0f) alpha = 1.0f;
    if (!(alpha >= 0.0f)) alpha = 0.0f;  // negative or not a number
    g_state.color[3] = static_cast<uint8_t>(alpha * 255.0f);
}

void TGLDraw2DDriver::SetColor(int red, int green, int blue) {
    g_state.color[0] = static_cast<uint8_t>(std::clamp(red, 0, 255));
    g_state.color[1] = static_cast<uint8_t>(std::clamp(green, 0, 255));
    g_state.color[2] = static_cast<uint8_t>(std::clamp(blue, 0, 255));
}

void TGLDraw2DDriver::SetClsColor(int red, int green, int blue) {
    glClearColor(static_cast<float>(std::clamp(red, 0, 255)) / 255.0f,
                 static_cast<float>(std::clamp(green, 0, 255)) / 255.0f,
                 static_cast<float>(std::clamp(blue, 0, 255)) / 255.0f, 1.0f);
}

void TGLDraw2DDriver::SetViewport(int x, int y, int width, int height) {
    Flush();
    if (x == 0 && y == 0 && width == GraphicsWidth() && height == GraphicsHeight()) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        width = std::max(width, 0);
        height = std::max(height, 0);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, GraphicsHeight() - y - height, width, height);
    }
}

void TGLDraw2DDriver::SetTransform(float ix, float iy, float jx, float jy) {
    RendererState& s = g_state;
    s.ix = ix;
    s.iy = iy;
    s.jx = jx;
    s.jy = jy;
}

// Only lines use it, and they draw after the waiting quads.
void TGLDraw2DDriver::SetLineWidth(float width) {
    glLineWidth(width);
}

void TGLDraw2DDriver::Cls() {
    Flush();
    glClear(GL_COLOR_BUFFER_BIT);
}

void TGLDraw2DDriver::Plot(float x, float y) {
    BeginShape();
    glBegin(GL_POINTS);
    glVertex2f(x + 0.5f, y + 0.5f);
    glEnd();
}

void TGLDraw2DDriver::DrawLine(float x0, float y0, float x1, float y1, float tx, float ty) {
    const RendererState& s = g_state;
    BeginShape();
    glBegin(GL_LINES);
    glVertex2f(x0 * s.ix + y0 * s.iy + tx + 0.5f, x0 * s.jx + y0 * s.jy + ty + 0.5f);
    glVertex2f(x1 * s.ix + y1 * s.iy + tx + 0.5f, x1 * s.jx + y1 * s.jy + ty + 0.5f);
    glEnd();
}

void TGLDraw2DDriver::DrawRect(float x0, float y0, float x1, float y1, float tx, float ty) {
    AddQuad(0, true, x0, y0, x1, y1, tx, ty, 0, 0, 0, 0);
}

void TGLDraw2DDriver::DrawOval(float x0, float y0, float x1, float y1, float tx, float ty) {
    const RendererState& s = g_state;
    const float xr = (x1 - x0) * 0.5f;
    const float yr = (y1 - y0) * 0.5f;
    int segments = static_cast<int>(std::fabs(xr) + std::fabs(yr));
    segments = std::max(segments, 12) & ~3;
    const float cx = x0 + xr;
    const float cy = y0 + yr;
    BeginShape();
    glBegin(GL_POLYGON);
    for (int i = 0; i < segments; ++i) {
        const double radians = static_cast<double>(i) * 360.0 / segments * (std::numbers::pi / 180);
        const float px = cx + xr * static_cast<float>(std::cos(radians));
        const float py = cy - yr * static_cast<float>(std::sin(radians));
        glVertex2f(px * s.ix + py * s.iy + tx, px * s.jx + py * s.jy + ty);
    }
    glEnd();
}

void TGLDraw2DDriver::DrawPoly(const std::vector<float>& xy, float handle_x, float handle_y,
                               float origin_x, float origin_y) {
    if (xy.size() < 6 || (xy.size() & 1)) return;
    const RendererState& s = g_state;
    BeginShape();
    glBegin(GL_POLYGON);
    for (size_t k = 0; k + 1 < xy.size(); k += 2) {
        const float px = xy[k] + handle_x;
        const float py = xy[k + 1] + handle_y;
        glVertex2f(px * s.ix + py * s.iy + origin_x, px * s.jx + py * s.jy + origin_y);
    }
    glEnd();
}

namespace {

// Draws the w x h rectangle at (sx, sy) of an RGBA8888 pixmap with whole-pixel rows at window
// position (x, y), through a texture of its own drawn texel for pixel and then deleted.
void DrawPixelRect(const TPixmap& rows, int sx, int sy, int w, int h, float x, float y) {
    int tw = w, th = h;
    if (!NonPowerOfTwoTextures()) {
        tw = NextPowerOfTwo(w);
        th = NextPowerOfTwo(h);
    }
    const GLuint texture = NewBoundTexture(GL_NEAREST, GL_NEAREST);
    g_state.glTexture = texture;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    UploadRect(rows, sx, sy, w, h, 0, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);

    const float x1 = x + float(w), y1 = y + float(h);
    const float u1 = float(w) / float(tw), v1 = float(h) / float(th);
    const BatchVertex quad[4] = {
        {x, y, 0, 0, {255, 255, 255, 255}},
        {x1, y, u1, 0, {255, 255, 255, 255}},
        {x1, y1, u1, v1, {255, 255, 255, 255}},
        {x, y1, 0, v1, {255, 255, 255, 255}},
    };
    g_state.batch.Add(BatchKey{texture, BLEND_SOLID}, quad);
    Flush();
    glDeleteTextures(1, &texture);
    g_state.glTexture = 0;
}

}  // namespace

void TGLDraw2DDriver::DrawPixmap(const std::shared_ptr<TPixmap>& pixmap, int x, int y) {
    if (!pixmap || pixmap->width <= 0 || pixmap->height <= 0) return;
    Flush();
    // The pixels are drawn as textured quads in window coordinates (no origin, handle, matrix
    // or colour; the scissor applies): the picture glDrawPixels would write, without the
    // driver's pixel-path shader and the copy of the last picture it keeps (megabytes on a
    // software renderer). Large pixmaps go in tiles.
    const std::shared_ptr<TPixmap> rows = AsUploadRows(pixmap);
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    const int tile = std::clamp(static_cast<int>(largest), 64, 1024);
    for (int sy = 0; sy < rows->height; sy += tile)
        for (int sx = 0; sx < rows->width; sx += tile)
            DrawPixelRect(*rows, sx, sy, std::min(tile, rows->width - sx),
                          std::min(tile, rows->height - sy), float(x + sx), float(y + sy));
}

std::shared_ptr<TPixmap> TGLDraw2DDriver::GrabPixmap(int x, int y, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    Flush();
    ApplyBlend(BLEND_SOLID);
    auto p = CreatePixmap(width, height, PIX_RGBA8888, 4);
    if (width > 0 && height > 0) {
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, p->pitch / 4);
        glReadPixels(x, GraphicsHeight() - height - y, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                     p->pixels);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    }
    return YFlipPixmap(p);
}

void TGLDraw2DDriver::Shutdown() {
    g_state.batch.Clear();
    // Pages and slots of this life are left to the process, as the frames' textures are.
    g_freedSlots.clear();
    g_pages.clear();
    ++g_life;
}

void TGLDraw2DDriver::SetReorderQuads(bool reorder) {
    Flush();
    g_state.batch.SetReorder(reorder);
}

std::shared_ptr<TGLDraw2DDriver> GLDraw2DDriver() {
    static const auto driver = std::make_shared<TGLDraw2DDriver>();
    return driver;
}

}  // namespace zestrons
