/*
 * Keeps a chain of font loaders, newest first, whose head starts as a FreeType loader made on
 * first use, and asks each one in turn until one gives a font. The stream overload seeks back to
 * the stream's starting position before every attempt, and counts a stream exception as that
 * loader failing.
 */
#include "graphics/Font.h"

#include "graphics/FreeTypeFont.h"
#include "platform/Stream.h"

namespace zestrons {

namespace {

std::shared_ptr<TFontLoader>& Head() {
    static std::shared_ptr<TFontLoader> head = std::make_shared<TFreeTypeFontLoader>();
    return head;
}

}  // namespace

std::shared_ptr<TFontLoader> FontLoaders() {
    return Head();
}

void AddFontLoader(const std::shared_ptr<TFontLoader>& loader) {
    if (!loader) return;
    // The old head becomes this loader's successor, so it is tried before every loader added
    // earlier.
    loader->_succ = Head();
    Head() = loader;
}

std::shared_ptr<TFont> LoadFont(const std::string& url, int size, int style) {
    for (auto loader = Head(); loader; loader = loader->_succ) {
        if (auto font = loader->LoadFont(url, size, style)) return font;
    }
    return nullptr;
}

std::shared_ptr<TFont> LoadFont(const std::shared_ptr<TStream>& stream, int size, int style) {
    if (!stream) return nullptr;
    const int start = stream->Pos();
    if (start < 0) return nullptr;
    for (auto loader = Head(); loader; loader = loader->_succ) {
        if (stream->Seek(start) != start) return nullptr;
        try {
            if (auto font = loader->LoadFont(stream, size, style)) return font;
        } catch (const TStreamException&) {
            // A read failure only means this loader did not succeed.
        }
    }
    return nullptr;
}

}  // namespace zestrons
