/*
 * Keeps the process-wide back end in a function-local static, making a headless one on the first
 * GetBackend when none has been set.
 */
#include "platform/Backend.h"

#include "platform/headless/HeadlessBackend.h"

namespace zestrons {

namespace {

std::unique_ptr<Backend>& Current() {
    static std::unique_ptr<Backend> backend;
    return backend;
}

}  // namespace

Backend& GetBackend() {
    std::unique_ptr<Backend>& b = Current();
    if (!b) b = std::make_unique<HeadlessBackend>();
    return *b;
}

void SetBackend(std::unique_ptr<Backend> backend) {
    // Assigning destroys any previous back end; a null argument makes the next GetBackend create a
    // fresh headless one.
    Current() = std::move(backend);
}

}  // namespace zestrons
