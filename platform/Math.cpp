/*
 * Wraps the <cmath> functions for degrees: arguments are turned into radians in double, inverse
 * results are turned back into degrees, and each result is narrowed to float.
 */
#include "platform/Math.h"

#include <cmath>
#include <numbers>

namespace zestrons {

namespace {

constexpr double kRadPerDeg = std::numbers::pi / 180.0;
constexpr double kDegPerRad = 180.0 / std::numbers::pi;

}  // namespace

float Sin(float degrees) {
    return static_cast<float>(std::sin(degrees * kRadPerDeg));
}
float Cos(float degrees) {
    return static_cast<float>(std::cos(degrees * kRadPerDeg));
}
float Tan(float degrees) {
    return static_cast<float>(std::tan(degrees * kRadPerDeg));
}
float ASin(float x) {
    return static_cast<float>(std::asin(double{x}) * kDegPerRad);
}
float ACos(float x) {
    return static_cast<float>(std::acos(double{x}) * kDegPerRad);
}
float ATan(float x) {
    return static_cast<float>(std::atan(double{x}) * kDegPerRad);
}
// atan2 takes the quadrant from both signs: ATan2(1, -1) gives 135, while ATan(-1) gives -45.
float ATan2(float y, float x) {
    return static_cast<float>(std::atan2(double{y}, double{x}) * kDegPerRad);
}

}  // namespace zestrons
