#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Lettering.h"
#include "tools/assetgen/PngFile.h"

namespace zestrons::assetgen {

// How a sprite's soft picture becomes the hard-masked pixels of the sheet.
enum class Finish {
    Cutout,  // opaque where coverage >= 1/2, straight colour: crisp edges for solid shapes
    Glow,    // light over black, cut where it is too dim to see: for sparks, flames and rings
};

// One picture of the sheet, at its place in the cut table.
struct SheetCell {
    std::string name;
    int x, y, w, h;
    int frames;  // frames side by side, each 1 pixel apart
};

// The cut table: every picture the game grabs from the sheet.
const std::vector<SheetCell>& SheetCells();

// Pure black is the mask colour; kept pixels are lifted off it to this near-black.
inline constexpr int kNearBlack[3] = {8, 8, 12};

// The outline colour of every solid sprite.
Rgba Ink();

// Draws a shape with a near-black outline of the given width under it.
void OutlinedFill(Canvas& c, const Mask& shape, const Paint& paint, float outline);

// Copies a finished sprite into the picture at (x0, y0), leaving a 1-pixel black margin.
void PlaceSprite(Picture& sheet, const Canvas& sprite, int x0, int y0, Finish finish);

Picture MakeSpriteSheet(const Lettering& font);
Picture MakeBackground();
Picture MakeLogo(const Lettering& font);
// The emblem of the logo (a burger planet, with its orbit ring when `ring`) centred at
// (cx, cy), k times the logo's size.
void DrawEmblem(Canvas& c, float cx, float cy, float k, bool ring);
// The program's icon, size x size pixels with transparency.
Picture MakeIcon(int size);
// The sizes the icon is made at.
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

}  // namespace zestrons::assetgen
