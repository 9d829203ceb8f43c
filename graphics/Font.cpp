#include "graphics/Font.h"

#include "graphics/FreeTypeFont.h"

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
    loader->_succ = Head();
    Head() = loader;
}

std::shared_ptr<TFont> LoadFont(const std::string& url, int size, int style) {
    for (auto loader = Head(); loader; loader = loader->_succ) {
        if (auto font = loader->LoadFont(url, size, style)) return font;
    }
    return nullptr;
}

}  // namespace zestrons
