#include "platform/sdl/KeyCodes.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace zestrons {
namespace {

// Scancodes are USB HID usage ids (SDL's numbering). Left and right modifiers have codes of
// their own: Shift 160 and 161, Ctrl 162 and 163, Alt 164 and 165.
TEST(KeyCodes, KeysTheGameAndMenusUse) {
    const std::pair<int, int> cases[] = {
        {4, 'A'},   {29, 'Z'},  {30, '1'},  {39, '0'},  {40, 13},   {41, 27},   {42, 8},
        {43, 9},    {44, 32},   {80, 37},   {82, 38},   {79, 39},   {81, 40},   {58, 112},
        {69, 123},  {88, 13},   {98, 96},   {89, 97},   {99, 110},  {76, 46},   {73, 45},
        {74, 36},   {77, 35},   {75, 33},   {78, 34},   {51, 186},  {53, 192},  {57, 20},
        {83, 144},  {71, 145},  {72, 19},   {70, 44},   {101, 93},  {227, 91},  {231, 92},
        {225, 160}, {229, 161}, {224, 162}, {228, 163}, {226, 164}, {230, 165},
    };
    for (const auto& [scancode, key] : cases)
        EXPECT_EQ(VirtualKeyFromScancode(scancode), key) << "scancode " << scancode;
}

// Every key of a standard PC keyboard (ANSI 104 keys plus the two ISO extras) has a code,
// and no two keys share one except where Windows itself does not tell them apart.
TEST(KeyCodes, EveryStandardKeyMapsToItsOwnCode) {
    std::set<int> scancodes;
    for (int s = 4; s <= 101; ++s) scancodes.insert(s);    // main block, F keys, arrows, keypad
    for (int s = 224; s <= 231; ++s) scancodes.insert(s);  // modifiers and Windows keys
    const std::set<std::pair<int, int>> sameCode = {{40, 88}, {49, 50}};  // Enter; \ and ISO #

    std::map<int, int> byKey;
    for (int s : scancodes) {
        int key = VirtualKeyFromScancode(s);
        EXPECT_GE(key, 1) << "scancode " << s;
        EXPECT_LE(key, 255) << "scancode " << s;
        auto [it, fresh] = byKey.emplace(key, s);
        if (!fresh) {
            EXPECT_TRUE(sameCode.count({it->second, s}))
                << "scancodes " << it->second << " and " << s;
        }
    }
    EXPECT_EQ(byKey.size(), scancodes.size() - sameCode.size());
}

TEST(KeyCodes, UnknownAndOutOfRangeScancodesGiveZero) {
    for (int s : {-1, 0, 1, 2, 3, 512, 100000}) EXPECT_EQ(VirtualKeyFromScancode(s), 0) << s;
}

}  // namespace
}  // namespace zestrons
