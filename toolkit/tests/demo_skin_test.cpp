// Every form of the demo skin for every interface type it serves, built from its
// files through the data chain and drawn with OpenGL (SDL's offscreen driver
// over Mesa): the forms take their ui.txt places, their frames measure to the
// form, every part finds its picture, and the frame shows the nation's colours.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/engine_modules.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/data_chain.h"
#include "foundation/pascal.h"
#include "test_support/program_folder.h"
#include "graphics/layers/layers.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_renderer.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/surfaces.h"
#include "platform/host_paths.h"
#include "platform/host_window.h"
#include "test_support/offscreen_gl.h"
#include "toolkit/frame_parts.h"
#include "toolkit/images.h"
#include "toolkit/interface_parameters.h"
#include "toolkit/interface_templates.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"
#include "toolkit/ui_colours.h"
#include "tools/demo_dialog.h"
#include "tools/demo_skin.h"
#include "graphics/layers/graphics_state.h"

namespace toolkit {
namespace {

namespace fs = std::filesystem;
using test_support::Rgb;

// Gives each test a temporary program folder holding the skin, an offscreen GL context and a
// desktop. Much of what it sets is global state, so TearDown has to undo it for the tests that
// follow.
class DemoSkinGl : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("QUEL_TEST_SOURCE_DIR");
    ASSERT_NE(root, nullptr) << "QUEL_TEST_SOURCE_DIR names the checkout";
    folder_ = std::make_unique<test_support::TempProgramFolder>("demo_skin");
    // The skin's files are generated, whereas the shaders are copied from the checkout. Both are
    // in the folder before the data chain gets its pak, which takes that folder as its source.
    ASSERT_TRUE(demo::WriteDataFiles(folder_->Program() / "data", demo::DemoSkinFiles()));
    fs::copy(fs::path(root) / "data" / "demo" / "Data1" / "shaders", folder_->Program() / "data" / "shaders");
    foundation::DataChain.gamePak = std::make_unique<foundation::TPak>(
        foundation::TPakOptions{.label = "GamePak", .sourceFolder = platform::HostToEngine((folder_->Program() / "data").string() + "/")});
    // Kept so that TearDown can put back the value found here, whatever it was.
    saved565_ = graphics::GraphicsState.use565;
    graphics::GraphicsState.use565 = true;
    gl_ = std::make_unique<test_support::OffscreenGl>(1024, 768, "demo skin");
    ASSERT_TRUE(gl_->ok()) << gl_->error();
    // In windowed mode a control owes one paint for each invalidation instead of the two of full
    // screen.
    graphics::DisplayState.DisplaySettings.windowed = true;
    graphics::DisplayState.UIType = 1;
    LoadUIParameters();
    LoadUIColors();
    // The desktop has no parent that would free it, so the fixture deletes it itself.
    desktop_ = NewControl<TDXDesktop>(nullptr, 0, 0, 1024, 768, u"Desktop");
    desktop_->Show();
  }

  // The order matters. Frame parts and the desktop go while the GL context still exists, because
  // their pictures have surfaces. The data chain is reset before the folder it reads from is
  // removed.
  void TearDown() override {
    FreeAllFrameParts();
    delete desktop_;
    engine::ResetEngineParts({"desktop", "interface parameters", "interface colours", "interface templates"});
    gl_.reset();
    engine::ResetEngineParts({"data chain"});
    graphics::ResetGameWindow();
    graphics::GraphicsState.use565 = saved565_;
    graphics::DisplayState.UIType = 1;
    folder_.reset();
  }

  static Rgb Pixel(int x, int y) { return test_support::FramePixel(x, y); }
  static bool Near(const Rgb& a, const Rgb& b) { return test_support::NearRgb(a, b); }

  // Shows a form at an interface type, draws the desktop and checks the form.
  void CheckForm(demo::TDemoForm& form, TDXImageFrame* (*frameOf)(demo::TDemoForm&), const char* parameter) {
    const int32_t type = graphics::DisplayState.UIType;
    // Show comes first because it applies the layout and may rebuild the form. The frame is
    // therefore fetched through a function afterwards; a pointer taken by the caller beforehand
    // could belong to the earlier build.
    form.Show();
    desktop_->RenderDirtyTree();
    desktop_->RenderDirtyTree();
    // The entries are indexed directly by interface type, so the layout needs an entry at that
    // index.
    const TUIRect& place = GetUIParameter(parameter)->Entries[static_cast<size_t>(type)];
    EXPECT_EQ((TUIRect{form.Left, form.Top, form.Width, form.Height}), place) << parameter << " at type " << type;
    TDXImageFrame* frame = frameOf(form);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Width, form.Width) << "the frame measures to the form";
    EXPECT_EQ(frame->Height, form.Height);

    // Every part of every template control found its picture.
    size_t parts = 0;
    // Walks the whole subtree with an explicit stack, since the parts sit below the template
    // controls and not directly under the form. Each control's children are pushed before it is
    // checked itself.
    std::vector<TDXControl*> stack(form.Children.begin(), form.Children.end());
    while (!stack.empty()) {
      TDXControl* c = stack.back();
      stack.pop_back();
      stack.insert(stack.end(), c->Children.begin(), c->Children.end());
      // The name prefix selects the template parts; an image control with another name is passed
      // over and may lack a picture.
      if (auto* part = dynamic_cast<TDXImage2*>(c); part && part->Name.starts_with(u"Img(")) {
        ++parts;
        EXPECT_TRUE(part->HasPicture) << foundation::WideToAnsi(part->Name);
        EXPECT_NE(part->Picture->surface(), nullptr);
      }
    }
    // Without this, a walk that met no parts would pass, as the checks in the loop would never
    // run.
    EXPECT_GT(parts, 20u);

    test_support::StartFrame();
    desktop_->DrawTree();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Types 2 and 5 expect the reddish colours and the other types the blue ones, so type 4
    // expects an outline of 12, 18, 40.
    const bool rus = type == 2 || type == 5;
    const Rgb outline = rus ? Rgb{42, 16, 10} : Rgb{12, 18, 40};
    const Rgb fill = rus ? Rgb{66, 28, 20} : Rgb{22, 34, 72};
    EXPECT_TRUE(Near(Pixel(form.Left, form.Top), outline)) << "the frame's outer line";
    // Samples the middle column, 40 pixels above the bottom edge; for a form 312 wide that is Left
    // + 156. The point must stay clear of the form's controls, or their colours would be read
    // instead of the frame's fill.
    EXPECT_TRUE(Near(Pixel(form.Left + form.Width / 2, form.Top + form.Height - 40), fill)) << "its middle";
    // Needs a form that starts at least one pixel in from the left edge, and a desktop that draws
    // nothing of its own there.
    EXPECT_TRUE(Near(Pixel(form.Left - 1, form.Top), (Rgb{0, 0, 0}))) << "nothing outside it";
    // The caller keeps the form alive while it checks the next one, so it is hidden to stay out of
    // that form's picture.
    form.Hide();
  }

  std::unique_ptr<test_support::TempProgramFolder> folder_;
  std::unique_ptr<test_support::OffscreenGl> gl_;
  TDXDesktop* desktop_ = nullptr;
  bool saved565_ = false;
};

TEST_F(DemoSkinGl, EveryFormShowsForEveryInterfaceType) {
  for (const int32_t type : demo::kDemoInterfaceTypes) {
    SCOPED_TRACE(type);
    // The type, the screen size and the nation's files are all set before the forms are made,
    // because a form already builds its controls for them on creation. Both forms are destroyed at
    // the end of each round, before the type changes again.
    graphics::DisplayState.UIType = type;
    graphics::DisplayState.VirtualScreenWidth = demo::DemoScreenWidth(type);
    graphics::DisplayState.VirtualScreenHeight = demo::DemoScreenHeight(type);
    desktop_->SetBounds(0, 0, graphics::DisplayState.VirtualScreenWidth, graphics::DisplayState.VirtualScreenHeight);
    LoadNationFiles();
    auto dialog = MakeControl<demo::TDemoDialog>(desktop_);
    CheckForm(*dialog, [](demo::TDemoForm& f) { return static_cast<demo::TDemoDialog&>(f).Frame; }, "DemoDialog");
    EXPECT_EQ(dialog->Names->Items.Count(), 7);
    EXPECT_EQ(dialog->Speed->Text, u"Normal");
    auto message = MakeControl<demo::TDemoMessage>(desktop_);
    CheckForm(*message, [](demo::TDemoForm& f) { return static_cast<demo::TDemoMessage&>(f).Frame; }, "DemoMessage");
  }
}

TEST_F(DemoSkinGl, AFormBuiltForOneTypeBuildsAnewWhenShownAtAnother) {
  graphics::DisplayState.VirtualScreenWidth = 1024;
  LoadNationFiles();
  auto dialog = MakeControl<demo::TDemoDialog>(desktop_);
  TDXImageFrame* first = dialog->Frame;
  // Already set before the first Show, so creation alone builds the form.
  EXPECT_EQ(dialog->BuiltForWidth, 1024);
  dialog->Show();
  // The same pointer shows that Show does not rebuild while the type and width still match those
  // the form was built for.
  EXPECT_EQ(dialog->Frame, first) << "unchanged: kept";
  dialog->Hide();
  // Both the type, from 1 to 4, and the width, from 1024 to 800, change while the form is hidden.
  // Nothing is rebuilt until the next Show compares them with what the form was built for.
  graphics::DisplayState.UIType = 4;
  graphics::DisplayState.VirtualScreenWidth = 800;
  LoadNationFiles();
  dialog->Show();
  EXPECT_EQ(dialog->BuiltForType, 4);
  // The frame and the form must agree on the new width, which shows that the layout was applied
  // again along with the rebuilt controls. The earlier frame pointer is not used after this
  // change.
  EXPECT_EQ(dialog->Frame->Width, 312);
  EXPECT_EQ(dialog->Width, 312);
}

}  // namespace
}  // namespace toolkit
