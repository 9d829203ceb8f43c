#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "graphics/Draw2D.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/Pixmap.h"
#include "graphics/RecordingDraw2DDriver.h"

namespace zestrons::test {

// Opens a 1024 x 768 display on a fresh recording driver and puts the image module's
// settings back afterwards.
class RecordingFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        driver = TRecordingDraw2DDriver::Create();
        SetGraphicsDriver(driver, GFX_BACKBUFFER);
        graphics = Graphics(1024, 768, 0, 0, 0);
        ASSERT_TRUE(graphics);
        driver->Clear();
    }

    void TearDown() override {
        EndGraphics();
        AutoImageFlags(IMG_MASKED | IMG_FILTERED);
        AutoMidHandle(0);
        SetMaskColor(0, 0, 0);
    }

    // The records of one kind made since the last Clear or Flip.
    std::vector<TDrawRecord> RecordsOf(DrawKind kind) const {
        std::vector<TDrawRecord> out;
        for (const auto& r : driver->Records()) {
            if (r.kind == kind) out.push_back(r);
        }
        return out;
    }

    // A pixmap of one opaque colour.
    static std::shared_ptr<TPixmap> Solid(int width, int height, int32_t argb,
                                          int format = PIX_RGBA8888) {
        auto p = CreatePixmap(width, height, format);
        p->ClearPixels(argb);
        return p;
    }

    std::shared_ptr<TRecordingDraw2DDriver> driver;
    std::shared_ptr<TGraphics> graphics;
};

}  // namespace zestrons::test
