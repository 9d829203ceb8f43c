#pragma once

namespace zestrons {

// Trigonometry in degrees, computed in double and returned as float.
float Sin(float degrees);
float Cos(float degrees);
float Tan(float degrees);
float ASin(float x);
float ACos(float x);
float ATan(float x);
float ATan2(float y, float x);

}  // namespace zestrons
