#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/Backend.h"
#include "platform/Input.h"
#include "platform/headless/HeadlessBackend.h"

namespace zestrons::testing {

// A fresh headless back end and polled input switched on, for every test.
class HeadlessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto backend = std::make_unique<HeadlessBackend>();
        _backend = backend.get();
        SetBackend(std::move(backend));
        // No joystick yet: reading every port clears what earlier tests left there.
        for (int port = 0; port < 16; ++port) JoyDown(0, port);
        EnablePolledInput();
    }
    void TearDown() override {
        DisablePolledInput();
        SetBackend(nullptr);
    }

    HeadlessBackend& Headless() { return *_backend; }

  private:
    HeadlessBackend* _backend = nullptr;
};

}  // namespace zestrons::testing
