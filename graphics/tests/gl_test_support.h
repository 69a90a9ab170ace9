// A renderer on a small window for the OpenGL tests.
//
// The tests run on Mesa's software rasteriser through SDL's offscreen video
// driver (no display needed). The data chain's game pak is a folder pak over the
// demo data sources of the checkout (the folder the demo archive Data1 is built
// from), so the shader programs come through the chain as in the programs.
// Message boxes are recorded instead of shown.
#pragma once

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/engine_modules.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/data_chain.h"
#include "graphics/graphics_hooks.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/glsl_program.h"
#include "graphics/opengl/ogl_renderer.h"
#include "platform/host_paths.h"
#include "platform/host_window.h"
#include "platform/message_box.h"
#include "test_support/pin_libraries.h"

namespace graphics::testing {

using Rgba = std::array<int, 4>;

class GlFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 120;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* root = std::getenv("QUEL_TEST_SOURCE_DIR");
    ASSERT_NE(root, nullptr) << "QUEL_TEST_SOURCE_DIR names the checkout";
    foundation::DataChain.gamePak = std::make_unique<foundation::TPak>(foundation::TPakOptions{
        .label = "GamePak", .sourceFolder = platform::HostToEngine(std::string(root) + "/data/demo/Data1/")});
    boxes_ = std::make_unique<platform::ScriptedMessageBoxes>();
    auto r = std::make_unique<TOGL>(45, 40000, 0.1);
    platform::HostWindow window = nullptr;
    ASSERT_EQ(r->CreateWindow(kWidth, kHeight, 0, 0, OGLWindowStyle{}, "test", window, nullptr), 1)
        << platform::LastHostError();
    r->Init(window, platform::GLPixelFormat{}, kWidth, kHeight);
    test_support::PinLoadedLibraries();
    SetRenderer(std::move(r));
    window_ = window;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);  // tight rows for the read-backs
  }

  void TearDown() override {
    test_support::PinLoadedLibraries();
    SetRenderer(nullptr);
    platform::ShutdownHostVideo();
    boxes_.reset();
    GraphicsHooks.shader_file_reader = nullptr;
    engine::ResetEngineParts({"data chain"});
  }

  // Clears the window black and sets up 2-D drawing with blending.
  void StartFrame() {
    glClearColor(0, 0, 0, 1);
    DisplayState.OGL->BeginFrame(kClearColor | kClearDepth);
    DisplayState.OGL->Begin2D(0, 0);
    glEnable(GL_BLEND);
  }

  // The pixel at (x, y), y counted from the top of the current target.
  static Rgba Pixel(int x, int y) {
    uint8_t p[4] = {};
    glReadPixels(x, DisplayState.OGL->GetHeight() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
  }

  // "caption|text" of the last box shown, empty when none was.
  std::string lastBox() const {
    const auto shown = boxes_->Shown();
    return shown.empty() ? "" : shown.back().caption + "|" + shown.back().text;
  }

  platform::HostWindow window_ = nullptr;
  std::unique_ptr<platform::ScriptedMessageBoxes> boxes_;
};

// Colours compared within one step of 8-bit rounding.
inline ::testing::AssertionResult Near(const Rgba& got, const Rgba& want, int tolerance = 2) {
  for (size_t i = 0; i < 3; ++i)
    if (std::abs(got[i] - want[i]) > tolerance)
      return ::testing::AssertionFailure() << "got (" << got[0] << "," << got[1] << "," << got[2] << ") want ("
                                           << want[0] << "," << want[1] << "," << want[2] << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace graphics::testing
