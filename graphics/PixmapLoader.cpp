#include "graphics/PixmapLoader.h"

#include "platform/Stream.h"

namespace zestrons {

namespace {

struct LoaderChain {
    std::shared_ptr<TPixmapLoader> head;
    LoaderChain() {
        // Linked in the start-up order of the decoders, so the newest is tried first: TGA
        // (whose header has no signature) before PNG, JPEG and BMP.
        Add(std::make_shared<TPixmapLoaderBMP>());
        Add(std::make_shared<TPixmapLoaderJPG>());
        Add(std::make_shared<TPixmapLoaderPNG>());
        Add(std::make_shared<TPixmapLoaderTGA>());
    }
    void Add(const std::shared_ptr<TPixmapLoader>& loader) {
        loader->_succ = head;
        head = loader;
    }
};

LoaderChain& Chain() {
    static LoaderChain chain;
    return chain;
}

// Tries every loader from the same start position; the caller closes the stream.
std::shared_ptr<TPixmap> LoadFromStream(const std::shared_ptr<TStream>& stream) {
    const int start = stream->Pos();
    if (start < 0) return nullptr;
    for (auto loader = Chain().head; loader; loader = loader->_succ) {
        if (stream->Seek(start) != start) continue;
        try {
            if (auto pixmap = loader->LoadPixmap(stream)) return pixmap;
        } catch (const TStreamException&) {
            // A loader that ran off the end of a damaged file simply did not succeed.
        }
    }
    return nullptr;
}

std::shared_ptr<TPixmap> LoadAndClose(const std::shared_ptr<TStream>& stream) {
    if (!stream) return nullptr;
    std::shared_ptr<TPixmap> pixmap;
    try {
        pixmap = LoadFromStream(stream);
    } catch (...) {
        CloseStream(stream);
        throw;
    }
    CloseStream(stream);
    return pixmap;
}

}  // namespace

std::shared_ptr<TPixmapLoader> PixmapLoaders() {
    return Chain().head;
}

void AddPixmapLoader(const std::shared_ptr<TPixmapLoader>& loader) {
    if (loader) Chain().Add(loader);
}

void RemovePixmapLoader(const std::shared_ptr<TPixmapLoader>& loader) {
    auto& chain = Chain();
    if (!loader) return;
    if (chain.head == loader) {
        chain.head = loader->_succ;
        loader->_succ = nullptr;
        return;
    }
    for (auto l = chain.head; l; l = l->_succ) {
        if (l->_succ == loader) {
            l->_succ = loader->_succ;
            loader->_succ = nullptr;
            return;
        }
    }
}

std::shared_ptr<TPixmap> LoadPixmap(const std::string& url) {
    return LoadAndClose(ReadStream(url));
}

std::shared_ptr<TPixmap> LoadPixmap(const std::shared_ptr<TStream>& stream) {
    if (!stream) return nullptr;
    return LoadAndClose(OpenStream(stream, true, false));
}

}  // namespace zestrons
