#include "graphics/opengl/GLGraphicsDriver.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "graphics/FrameScaler.h"
#include "graphics/Pixmap.h"
#include "platform/Backend.h"
#include "platform/RuntimeError.h"

namespace zestrons {

namespace detail {

// One display context: its window and GL context, and the offscreen buffer the frame is
// drawn into (0 when the window's own buffer is drawn into directly).
struct GLContextRecord {
    int kind = 0;  // 2 windowed, 3 full screen
    int width = 0;
    int height = 0;
    int depth = 0;
    int fullDepth = 0;  // the depth reported while full screen
    int hertz = 0;
    int flags = 0;
    std::unique_ptr<GLWindow> window;
    GLuint frameBuffer = 0;
    GLuint colorTexture = 0;
    GLint filter = GL_LINEAR;  // the frame's filter when shown
    GLuint depthBuffer = 0;
    int interval = -1;  // swap interval last set, -1 before the first flip
    bool frameBufferRefused = false;
    // Showing the frame scaled on the CPU, in the window's picture in memory: -1 not yet
    // decided, 0 no (a hardware GL, or the window has no such picture), 1 yes.
    int cpuPresent = -1;
    FrameScaler scaler;
    std::vector<uint32_t> readBack;  // the frame read back, bottom row first
};

}  // namespace detail

namespace {

using detail::GLContextRecord;

constexpr int KIND_WINDOWED = 2;
constexpr int KIND_FULLSCREEN = 3;

// Framebuffer-object entry points: the core / ARB names, or the EXT ones (same signatures).
struct FrameBufferApi {
    bool loaded = false;
    bool available = false;
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
};

FrameBufferApi& Fbo() {
    static FrameBufferApi api;
    return api;
}

bool HasExtension(const char* name) {
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!all) return false;
    size_t length = std::strlen(name);
    for (const char* p = all; (p = std::strstr(p, name)) != nullptr; p += length) {
        bool starts = p == all || p[-1] == ' ';
        bool ends = p[length] == '\0' || p[length] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

template <class F>
bool Load(F& function, const char* name) {
    function = reinterpret_cast<F>(GetBackend().GLProcAddress(name));
    return function != nullptr;
}

// Needs a current context. Loads once; the answer holds for every context of the process.
const FrameBufferApi& LoadFrameBufferApi() {
    FrameBufferApi& api = Fbo();
    if (api.loaded) return api;
    api.loaded = true;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    bool core = (version && std::atoi(version) >= 3) || HasExtension("GL_ARB_framebuffer_object");
    const char* s = core ? "" : "EXT";
    if (!core && !HasExtension("GL_EXT_framebuffer_object")) return api;
    auto name = [&](const char* base) { return std::string(base) + s; };
    api.available = Load(api.GenFramebuffers, name("glGenFramebuffers").c_str()) &&
                    Load(api.DeleteFramebuffers, name("glDeleteFramebuffers").c_str()) &&
                    Load(api.BindFramebuffer, name("glBindFramebuffer").c_str()) &&
                    Load(api.CheckFramebufferStatus, name("glCheckFramebufferStatus").c_str()) &&
                    Load(api.FramebufferRenderbuffer, name("glFramebufferRenderbuffer").c_str()) &&
                    Load(api.GenRenderbuffers, name("glGenRenderbuffers").c_str()) &&
                    Load(api.DeleteRenderbuffers, name("glDeleteRenderbuffers").c_str()) &&
                    Load(api.BindRenderbuffer, name("glBindRenderbuffer").c_str()) &&
                    Load(api.RenderbufferStorage, name("glRenderbufferStorage").c_str()) &&
                    Load(api.FramebufferTexture2D, name("glFramebufferTexture2D").c_str());
    return api;
}

void DeleteFrameBuffer(GLContextRecord& r) {
    const FrameBufferApi& api = Fbo();
    if (!api.available) return;
    if (r.frameBuffer) {
        api.BindFramebuffer(GL_FRAMEBUFFER, 0);
        api.DeleteFramebuffers(1, &r.frameBuffer);
    }
    if (r.colorTexture) glDeleteTextures(1, &r.colorTexture);
    if (r.depthBuffer) api.DeleteRenderbuffers(1, &r.depthBuffer);
    r.frameBuffer = r.colorTexture = r.depthBuffer = 0;
}

// Makes the offscreen buffer of exactly the record's size in its (current) context and
// leaves it bound and cleared to black. Like a window's buffer, it has alpha only when
// GFX_ALPHABUFFER asks for it (otherwise alpha reads back as 1). False when the GL has no
// framebuffer objects.
bool CreateFrameBufferOf(GLContextRecord& r, GLenum colorFormat) {
    const FrameBufferApi& api = LoadFrameBufferApi();
    if (!api.available) return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    api.GenFramebuffers(1, &r.frameBuffer);
    api.BindFramebuffer(GL_FRAMEBUFFER, r.frameBuffer);
    // A texture, so that the frame can be shown by drawing it (the texture binding of the
    // renderer is put back).
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGenTextures(1, &r.colorTexture);
    r.filter = GL_LINEAR;
    glBindTexture(GL_TEXTURE_2D, r.colorTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(colorFormat), r.width, r.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    api.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, r.colorTexture,
                             0);
    if (r.flags & (GFX_DEPTHBUFFER | GFX_STENCILBUFFER)) {
        api.GenRenderbuffers(1, &r.depthBuffer);
        api.BindRenderbuffer(GL_RENDERBUFFER, r.depthBuffer);
        api.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, r.width, r.height);
        api.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                    r.depthBuffer);
        api.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                    r.depthBuffer);
    }
    api.BindRenderbuffer(GL_RENDERBUFFER, 0);
    if (api.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE ||
        glGetError() != GL_NO_ERROR) {
        DeleteFrameBuffer(r);
        return false;
    }
    glViewport(0, 0, r.width, r.height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    return true;
}

bool CreateFrameBuffer(GLContextRecord& r) {
    bool alpha = (r.flags & GFX_ALPHABUFFER) != 0;
    return CreateFrameBufferOf(r, alpha ? GL_RGBA8 : GL_RGB8) ||
           (!alpha && CreateFrameBufferOf(r, GL_RGBA8));
}

// A window drawn into directly whose drawable no longer has the field's size (resized by
// the system) goes over to the offscreen buffer from the next frame on; the drawing state
// stays as the renderer left it.
void SwitchToFrameBuffer(GLContextRecord& r) {
    if (r.frameBufferRefused) return;
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT | GL_VIEWPORT_BIT);
    glDisable(GL_SCISSOR_TEST);
    bool made = CreateFrameBuffer(r);
    r.frameBufferRefused = !made;
    // Restore with the window's buffer bound: the saved draw buffer is the window's.
    if (made) Fbo().BindFramebuffer(GL_FRAMEBUFFER, 0);
    glPopAttrib();
    if (made) Fbo().BindFramebuffer(GL_FRAMEBUFFER, r.frameBuffer);
}

// A GL that draws on the CPU (Mesa's llvmpipe, softpipe, swrast).
bool SoftwareRenderer() {
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "swrast"})
        if (std::strstr(name, soft)) return true;
    return false;
}

// With a GL that draws on the CPU, the scaled, filtered quad of the frame costs it far more
// than reading the frame back and scaling it with our own filter into the window's picture
// in memory; the picture is the same (within 1 of each channel). Black bars are drawn only
// when the whole window has to be shown again. False when this way is not open.
bool PresentOnCpu(GLContextRecord& r) {
    if (r.cpuPresent < 0) r.cpuPresent = SoftwareRenderer() ? 1 : 0;
    if (r.cpuPresent == 0) return false;
    WindowPixels window;
    if (!r.window->LockPixels(window)) {
        r.cpuPresent = 0;
        return false;
    }
    Letterbox box = FitLetterbox(window.width, window.height, r.width, r.height);
    if (box.width > 0 && box.height > 0) {
        r.readBack.resize(size_t(r.width) * size_t(r.height));
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPushAttrib(GL_PIXEL_MODE_BIT);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
        glPixelStorei(GL_PACK_LSB_FIRST, GL_FALSE);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        // The frame's own byte order (red first) reads back fastest; the scaler puts blue
        // first for the window.
        constexpr bool little = std::endian::native == std::endian::little;
        if (little) {
            glReadPixels(0, 0, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, r.readBack.data());
        } else {
            glReadPixels(0, 0, r.width, r.height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                         r.readBack.data());
        }
        glPopAttrib();
        glPopClientAttrib();
        // GL rows count from the bottom: the top row is the last one read.
        const uint32_t* top = r.readBack.data() + size_t(r.width) * size_t(r.height - 1);
        r.scaler.Scale(top, -ptrdiff_t{r.width}, r.width, r.height,
                       window.pixels + ptrdiff_t{window.pitch} * box.y + box.x, window.pitch,
                       box.width, box.height, little);
    }
    if (!window.stale) {
        r.window->ShowPixels(&box, 1);
        return true;
    }
    // The bars: every row above and below the frame, and the sides beside it.
    for (int y = 0; y < window.height; ++y) {
        uint32_t* row = window.pixels + ptrdiff_t{window.pitch} * y;
        if (y < box.y || y >= box.y + box.height) {
            std::fill(row, row + window.width, 0u);
        } else {
            std::fill(row, row + box.x, 0u);
            std::fill(row + box.x + box.width, row + window.width, 0u);
        }
    }
    Letterbox whole{0, 0, window.width, window.height};
    r.window->ShowPixels(&whole, 1);
    return true;
}

// Shows the offscreen frame in the window, scaled to fit with its aspect kept and black
// bars around it, then swaps. The frame is drawn as one filtered quad rather than copied with
// a framebuffer blit: a software renderer blits through a more general (and dearer) path.
// The drawing state the renderer set up is left as it was.
void Present(GLContextRecord& r) {
    if (r.frameBuffer && PresentOnCpu(r)) return;
    if (r.frameBuffer) {
        const FrameBufferApi& api = Fbo();
        int drawW = 0, drawH = 0;
        r.window->DrawableSize(drawW, drawH);
        Letterbox box = FitLetterbox(drawW, drawH, r.width, r.height);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        api.BindFramebuffer(GL_FRAMEBUFFER, 0);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        int y0 = drawH - box.y - box.height;  // GL rows count from the bottom
        // Black bars: only the parts of the window the frame does not cover are cleared.
        glClearColor(0, 0, 0, 1);
        glEnable(GL_SCISSOR_TEST);
        const int bars[4][4] = {{0, 0, box.x, drawH},
                                {box.x + box.width, 0, drawW - box.x - box.width, drawH},
                                {box.x, 0, box.width, y0},
                                {box.x, y0 + box.height, box.width, drawH - y0 - box.height}};
        for (const auto& bar : bars) {
            if (bar[2] <= 0 || bar[3] <= 0) continue;
            glScissor(bar[0], bar[1], bar[2], bar[3]);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        if (box.width > 0 && box.height > 0) {
            for (GLenum cap : {GL_BLEND, GL_ALPHA_TEST, GL_DEPTH_TEST, GL_STENCIL_TEST,
                               GL_CULL_FACE, GL_LIGHTING, GL_FOG, GL_COLOR_LOGIC_OP})
                glDisable(cap);
            glViewport(box.x, y0, box.width, box.height);
            for (GLenum stack : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW}) {
                glMatrixMode(stack);
                glPushMatrix();
                glLoadIdentity();
            }
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, r.colorTexture);
            // Scaled exactly 1:1 the frame is fetched pixel for pixel, as a copy would be.
            bool exact = box.width == r.width && box.height == r.height;
            GLint filter = exact ? GL_NEAREST : GL_LINEAR;
            if (filter != r.filter) {
                r.filter = filter;
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            }
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0);
            glVertex2f(-1, -1);
            glTexCoord2f(1, 0);
            glVertex2f(1, -1);
            glTexCoord2f(1, 1);
            glVertex2f(1, 1);
            glTexCoord2f(0, 1);
            glVertex2f(-1, 1);
            glEnd();
            for (GLenum stack : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW}) {
                glMatrixMode(stack);
                glPopMatrix();
            }
        }
        // Rebind before restoring: the saved draw buffer belongs to the offscreen buffer.
        api.BindFramebuffer(GL_FRAMEBUFFER, r.frameBuffer);
        glPopAttrib();
        r.window->SwapBuffers();
        return;
    }
    r.window->SwapBuffers();
    int drawW = 0, drawH = 0;
    r.window->DrawableSize(drawW, drawH);
    if (drawW != r.width || drawH != r.height) SwitchToFrameBuffer(r);
}

}  // namespace

TGLGraphics::TGLGraphics(std::shared_ptr<TGLGraphicsDriver> driver, detail::GLContextRecord* record)
    : _driver(std::move(driver)), _context(record) {}

TGLGraphics::~TGLGraphics() {
    Close();
}

std::shared_ptr<TGraphicsDriver> TGLGraphics::Driver() {
    return _driver;
}

void TGLGraphics::GetSettings(int& width, int& height, int& depth, int& hertz, int& flags) {
    if (!_context) {
        width = height = depth = hertz = flags = 0;
        return;
    }
    width = _context->width;
    height = _context->height;
    depth = _context->depth;
    hertz = _context->hertz;
    flags = _context->flags;
}

bool TGLGraphics::SetFullScreen(bool fullScreen) {
    if (!_context) return false;
    return _driver->SetRecordFullScreen(_context, fullScreen);
}

void TGLGraphics::Close() {
    if (!_context) return;
    _driver->CloseRecord(_context);
    _context = nullptr;
}

TGLGraphicsDriver::TGLGraphicsDriver() = default;

// At process exit the back end may be gone already: the windows are let go without GL calls
// (deleting a context frees its offscreen buffer).
TGLGraphicsDriver::~TGLGraphicsDriver() = default;

std::vector<TGraphicsMode> TGLGraphicsDriver::GraphicsModes() {
    std::vector<TGraphicsMode> modes;
    for (const DisplayMode& m : GetBackend().DisplayModes()) {
        if (m.depth < 16) continue;
        modes.push_back({m.width, m.height, m.depth, m.hertz});
        if (modes.size() == 1024) break;
    }
    return modes;
}

std::shared_ptr<TGraphics> TGLGraphicsDriver::AttachGraphics(intptr_t, int) {
    return nullptr;
}

bool TGLGraphicsDriver::EnsureSharedContext() {
    Backend& backend = GetBackend();
    if (!backend.MakeSharedContextCurrent()) return false;
    // Put back whatever was current before.
    if (!_sharedCurrent) MakeRecordCurrent(_current);
    return true;
}

std::shared_ptr<TGraphics> TGLGraphicsDriver::CreateGraphics(int width, int height, int depth,
                                                             int hertz, int flags) {
    if (width <= 0 || height <= 0) return nullptr;
    Backend& backend = GetBackend();
    if (!EnsureSharedContext()) return nullptr;

    GLWindowRequest request;
    request.title = AppTitle();
    request.width = width;
    request.height = height;
    request.fullScreen = depth != 0;
    request.hertz = hertz;
    request.doubleBuffer = (flags & GFX_BACKBUFFER) != 0;
    request.alphaBits = (flags & GFX_ALPHABUFFER) ? 1 : 0;
    request.depthBits = (flags & GFX_DEPTHBUFFER) ? 1 : 0;
    request.stencilBits = (flags & GFX_STENCILBUFFER) ? 1 : 0;
    request.accumBits = (flags & GFX_ACCUMBUFFER) ? 1 : 0;
    if (const std::shared_ptr<TPixmap>& icon = AppIcon()) {
        std::shared_ptr<TPixmap> rgba = icon->Convert(PIX_RGBA8888);
        if (rgba && rgba->width > 0 && rgba->height > 0) {
            request.iconWidth = rgba->width;
            request.iconHeight = rgba->height;
            request.iconRgba.resize(size_t(rgba->width) * rgba->height * 4);
            for (int y = 0; y < rgba->height; ++y)
                std::memcpy(&request.iconRgba[size_t(y) * rgba->width * 4], rgba->PixelPtr(0, y),
                            size_t(rgba->width) * 4);
        }
    }
    std::unique_ptr<GLWindow> window = backend.CreateGLWindow(request);
    if (!window) {
        MakeRecordCurrent(_current);
        return nullptr;
    }

    auto record = std::make_unique<GLContextRecord>();
    record->kind = depth != 0 ? KIND_FULLSCREEN : KIND_WINDOWED;
    record->width = width;
    record->height = height;
    record->depth = depth;
    record->fullDepth = depth != 0 ? depth : 32;
    record->hertz = hertz;
    record->flags = flags;
    record->window = std::move(window);
    record->window->MakeCurrent();
    // A window whose drawable is the field itself is drawn into directly (copying the frame
    // would cost a software renderer as much as drawing it); any other size needs the
    // offscreen buffer.
    int drawW = 0, drawH = 0;
    record->window->DrawableSize(drawW, drawH);
    if ((drawW != width || drawH != height) && !CreateFrameBuffer(*record)) {
        record.reset();
        MakeRecordCurrent(_current);
        throw RuntimeError("GLGraphicsDriver failed to set display mode");
    }
    GLContextRecord* raw = record.get();
    _records.push_back(std::move(record));
    MakeRecordCurrent(_current);
    return std::make_shared<TGLGraphics>(shared_from_this(), raw);
}

void TGLGraphicsDriver::MakeRecordCurrent(GLContextRecord* record) {
    _sharedCurrent = false;
    _current = record;
    if (!record) {
        GetBackend().MakeNoContextCurrent();
        return;
    }
    record->window->MakeCurrent();
    if (record->frameBuffer) Fbo().BindFramebuffer(GL_FRAMEBUFFER, record->frameBuffer);
}

void TGLGraphicsDriver::SetGraphics(const std::shared_ptr<TGraphics>& g) {
    auto* gl = dynamic_cast<TGLGraphics*>(g.get());
    GLContextRecord* record = gl ? gl->Record() : nullptr;
    if (record == _current && !_sharedCurrent) return;
    MakeRecordCurrent(record);
}

void TGLGraphicsDriver::Flip(int sync) {
    if (!_current) return;
    if (_sharedCurrent) MakeRecordCurrent(_current);
    GLContextRecord& r = *_current;
    int interval = sync != 0 ? 1 : 0;
    if (r.interval != interval) {
        r.interval = interval;
        r.window->SetSwapInterval(interval);
    }
    Present(r);
}

void TGLGraphicsDriver::SwapSharedContext() {
    if (!_sharedCurrent) {
        if (GetBackend().MakeSharedContextCurrent()) _sharedCurrent = true;
        return;
    }
    // Finish the texture work before another context uses the textures.
    glFlush();
    MakeRecordCurrent(_current);
}

void TGLGraphicsDriver::CloseRecord(GLContextRecord* record) {
    auto it = std::find_if(_records.begin(), _records.end(),
                           [&](const auto& r) { return r.get() == record; });
    if (it == _records.end()) return;
    bool wasCurrent = record == _current && !_sharedCurrent;
    bool switched = false;
    if (record->frameBuffer) {
        if (!wasCurrent) {
            record->window->MakeCurrent();
            switched = true;
        }
        DeleteFrameBuffer(*record);
    }
    if (record == _current) _current = nullptr;
    std::unique_ptr<GLContextRecord> owned = std::move(*it);
    _records.erase(it);
    owned.reset();  // deletes the context and the window: no context is current now
    if (switched) {
        if (_sharedCurrent) {
            GetBackend().MakeSharedContextCurrent();
        } else if (_current) {
            MakeRecordCurrent(_current);
        }
    }
}

bool TGLGraphicsDriver::SetRecordFullScreen(GLContextRecord* record, bool fullScreen) {
    auto it = std::find_if(_records.begin(), _records.end(),
                           [&](const auto& r) { return r.get() == record; });
    if (it == _records.end()) return false;
    if (!record->window->SetFullScreen(fullScreen)) return false;
    record->kind = fullScreen ? KIND_FULLSCREEN : KIND_WINDOWED;
    record->depth = fullScreen ? record->fullDepth : 0;
    // The window's size has changed (or will, once the system is done): from the next frame
    // on the field is drawn offscreen and shown letterboxed, so no frame is drawn at the
    // old size into the new window.
    if (!record->frameBuffer) {
        bool elsewhere = record != _current || _sharedCurrent;
        bool sharedWasCurrent = _sharedCurrent;
        if (elsewhere) record->window->MakeCurrent();
        SwitchToFrameBuffer(*record);
        if (elsewhere) {
            MakeRecordCurrent(_current);
            if (sharedWasCurrent && GetBackend().MakeSharedContextCurrent()) _sharedCurrent = true;
        }
    }
    return true;
}

std::shared_ptr<TGLGraphicsDriver> GLGraphicsDriver() {
    static std::shared_ptr<TGLGraphicsDriver> driver = std::make_shared<TGLGraphicsDriver>();
    return driver;
}

}  // namespace zestrons
