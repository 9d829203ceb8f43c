#pragma once

#include <string>

#include "tools/assetgen/Lettering.h"

namespace zestrons::assetgen {

// Writes into outDir:
//   contact_sheet.png  every picture cut from the sheet as the game cuts it (black masked away),
//                      over a grey checkerboard at twice its size, each labelled;
//   font_sample.png    the game's texts rendered with the font at 32 pixels over the background;
//   scene.png          a mock-up of the title screen and of play at 1:1.
void MakePreview(const std::string& imageDir, const Lettering& font, const std::string& outDir);

}  // namespace zestrons::assetgen
