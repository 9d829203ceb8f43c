// Generates the game's pictures, sounds and music from the sources in this folder and assets/.
//
//   zestrons_assetgen images <font.ttf> <out dir>      burger_sf1.png, burger_bg.png, logo.png
//   zestrons_assetgen effects <out dir>                the fourteen effect WAVs
//   zestrons_assetgen music <score dir> <out dir> [track...]
//                                                      the four music WAVs, or the tracks named
//   zestrons_assetgen icons <out dir>                  icon.png (the window's, 64 pixels) and
//                                                      <n>x<n>.png for every icon size
//   zestrons_assetgen preview <image dir> <font.ttf> <out dir>
//                                                      contact sheet and font sample PNGs
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tools/assetgen/Art.h"
#include "tools/assetgen/Music.h"
#include "tools/assetgen/Preview.h"
#include "tools/assetgen/Synth.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: zestrons_assetgen images <font.ttf> <out dir>\n"
                 "       zestrons_assetgen effects <out dir>\n"
                 "       zestrons_assetgen music <score dir> <out dir> [track...]\n"
                 "       zestrons_assetgen icons <out dir>\n"
                 "       zestrons_assetgen preview <image dir> <font.ttf> <out dir>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zestrons::assetgen;
    if (argc < 2) return Usage();
    std::string mode = argv[1];
    try {
        if (mode == "images" && argc == 4) {
            Lettering font(argv[2]);
            std::string dir = argv[3];
            WritePng(dir + "/burger_sf1.png", MakeSpriteSheet(font));
            WritePng(dir + "/burger_bg.png", MakeBackground());
            WritePng(dir + "/logo.png", MakeLogo(font));
        } else if (mode == "icons" && argc == 3) {
            std::string dir = argv[2];
            std::filesystem::create_directories(dir);
            for (int size : kIconSizes) {
                std::string name = std::to_string(size) + "x" + std::to_string(size) + ".png";
                WritePng(dir + "/" + name, MakeIcon(size));
            }
            WritePng(dir + "/icon.png", MakeIcon(64));
        } else if (mode == "effects" && argc == 3) {
            MakeEffects(argv[2]);
        } else if (mode == "music" && argc >= 4) {
            MakeMusic(argv[2], argv[3], std::vector<std::string>(argv + 4, argv + argc));
        } else if (mode == "preview" && argc == 5) {
            Lettering font(argv[3]);
            MakePreview(argv[2], font, argv[4]);
        } else {
            return Usage();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zestrons_assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
