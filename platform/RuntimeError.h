#pragma once

#include <stdexcept>
#include <string>

namespace zestrons {

// A run-time error of the framework: carries a message and unwinds to the nearest handler.
class RuntimeError : public std::runtime_error {
  public:
    explicit RuntimeError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace zestrons
