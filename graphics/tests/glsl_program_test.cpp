/*
 * Tests the expansion of include lines in shader text and the loading of GLSL programs on a live
 * OpenGL context. Shader sources come from one static map behind the shader file reader hook, so a
 * test first fills the map, then expands or loads, then compares texts, uniforms or pixels. The
 * map outlives a test, so it is cleared whenever the hook is installed. The quad test leaves the
 * hook alone and so reads the demo data's own programs.
 */
#include <map>

#include "graphics/graphics_hooks.h"
#include "graphics/opengl/glsl_program.h"
#include "graphics/tests/gl_test_support.h"

namespace graphics {
namespace {

using testing::GlFixture;
using testing::Near;

// Shader files served from memory, by data name.
std::map<std::string, std::string>& Files() {
  static std::map<std::string, std::string> files;
  return files;
}
// A name that is not in the map gives nullopt, which keeps an absent file distinct from an empty
// one. The lookup is exact, so the keys must have the folder, backslash and case that the
// expansion asks for.
std::optional<std::string> ReadFromMemory(const std::string& name) {
  auto it = Files().find(name);
  if (it == Files().end()) return std::nullopt;
  return it->second;
}

class ShaderIncludes : public ::testing::Test {
 protected:
  void SetUp() override {
    Files().clear();
    GraphicsHooks.shader_file_reader = &ReadFromMemory;
  }
  void TearDown() override { GraphicsHooks.shader_file_reader = nullptr; }
};

TEST_F(ShaderIncludes, ReplacesTheLineWithTheFileOfTheSameFolder) {
  // The byte 0xA3 starts an include line. The escape ends at the "i", which is no hex digit, so
  // the keyword can follow it directly.
  Files()["shaders\\common.glsl"] = "float common_a;\r\n\xA3include more.glsl\r\n";
  Files()["shaders\\more.glsl"] = "float more_b;";
  std::string text = "void a();\n   \xA3include common.glsl\nvoid b();\n";
  std::string error;
  ASSERT_TRUE(ExpandShaderIncludes(text, "shaders\\", error)) << error;
  // The three blanks before the include go with its line, CR LF of the included file becomes LF,
  // and more.glsl, which has no line end, gains one.
  EXPECT_EQ(text, "void a();\nfloat common_a;\nfloat more_b;\nvoid b();\n");
}

TEST_F(ShaderIncludes, TheKeywordIsCaseBlindAndTheNameLowerCased) {
  Files()["x\\lib.glsl"] = "ok";
  std::string text = "\t\xA3INCLUDE LIB.GLSL  ";
  std::string error;
  ASSERT_TRUE(ExpandShaderIncludes(text, "x\\", error)) << error;
  EXPECT_EQ(text, "ok\n");
}

TEST_F(ShaderIncludes, RefusesWhatCannotBeIncluded) {
  // One file includes itself and two include each other. Both loops must end with the nesting
  // error instead of running on.
  Files()["s\\self.glsl"] = "\xA3include self.glsl";
  Files()["s\\a.glsl"] = "\xA3include b.glsl";
  Files()["s\\b.glsl"] = "\xA3include a.glsl";
  struct Case {
    const char* line;
    // A part of the expected message, looked up with find() below.
    const char* error;
  } cases[] = {
      {"\xA3include self.glsl", "nested too deep"},
      {"\xA3include a.glsl", "nested too deep"},
      {"\xA3include ..\\secret.txt", "not a plain file name"},
      {"\xA3include /etc/passwd", "not a plain file name"},
      {"\xA3include", "not a plain file name"},
      {"\xA3include missing.glsl", "not found: s\\missing.glsl"},
  };
  for (const Case& c : cases) {
    // The expansion edits its argument in place, so each case works on a fresh copy that can be
    // compared with the original line.
    std::string text = c.line;
    std::string error;
    EXPECT_FALSE(ExpandShaderIncludes(text, "s\\", error)) << c.line;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.line << " -> " << error;
    EXPECT_EQ(text, c.line) << "a failed expansion leaves the text alone";
  }
}

class GlShaders : public GlFixture {
 protected:
  // Called by the tests themselves and not from SetUp, because the quad test needs the demo files.
  // GlFixture's TearDown takes the hook out again.
  void UseMemoryFiles() {
    Files().clear();
    GraphicsHooks.shader_file_reader = &ReadFromMemory;
  }
  static constexpr const char* kVertex =
      "#version 120\nattribute vec3 v;\nvoid main() { gl_Position = vec4(v, 1.0); }\n";
};

// Both quad programs of the demo data draw by the renderer's contract: corner
// placement, texture window, colour times texture.
TEST_F(GlShaders, BothQuadProgramsMeetTheContract) {
  for (const char* name : {"shaders\\quad120", "shaders\\quad130"}) {
    if (std::string(name).ends_with("130") && DisplayState.OGL->version[0] < 3) continue;  // GLSL 1.30 needs OpenGL 3
    SCOPED_TRACE(name);
    TGLSL_Program program;
    ASSERT_TRUE(program.Load(name)) << program.errorText();
    StartFrame();  // sets the window's projection into the renderer's own program
    // Without blending the pixels read back are the program's plain output.
    glDisable(GL_BLEND);
    // Bound after StartFrame, since the glUniform calls below act on the program in use.
    program.Use();
    const float ortho[16] = {2.0f / kWidth, 0, 0, 0, 0, 2.0f / kHeight, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    program.SetMatrices(ortho, identity, identity);
    // Two rows of two RGB texels: red and green in row 0, blue and white in row 1.
    const uint8_t texels[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    const uint32_t tex = DisplayState.OGL->MakeTexture(2, 2, true, false, texels, kFormatRGB, kFormatRGB);
    // Corner (10, 20) and size 40 by 30, so columns 10..49 are covered.
    glUniform4f(program.UniformLocation("QS"), 10, 20, 40, 30);  // y from the bottom
    glUniform4f(program.UniformLocation("TO"), 0.5f, 0, 0.5f, 1);  // right column of the texture
    glUniform4f(program.UniformLocation("col"), 1, 1, 0.5f, 1);
    glUniform1i(program.UniformLocation("typ"), 0);
    glUniform1i(program.UniformLocation("grayscale"), 0);
    DisplayState.OGL->BindQuadVBO();
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    // GL rows 20..49 are window rows (from the top) 70..99.
    EXPECT_TRUE(Near(Pixel(10, 99), {0, 255, 0, 255}));   // texture row 0, right column: green
    EXPECT_TRUE(Near(Pixel(49, 70), {255, 255, 128, 255}));  // row 1, right column: white x colour
    // These three probes lie one pixel left, right and above the quad, so a placement off by one
    // shows up.
    EXPECT_TRUE(Near(Pixel(9, 99), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(50, 70), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(20, 69), {0, 0, 0, 255}));
    GLuint name2 = tex;
    glDeleteTextures(1, &name2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

TEST_F(GlShaders, MissingFilesAreNamedInTheBox) {
  UseMemoryFiles();
  Files()["s\\p.vglsl"] = kVertex;
  TGLSL_Program program;
  EXPECT_FALSE(program.Load("s\\p.any"));
  // The extension given to Load is replaced by those of the two stages, and both names are listed
  // although the vertex file is there.
  EXPECT_EQ(program.errorText(), "Shader(s) do not exist. \rs\\p.vglsl\rs\\p.fglsl");
  EXPECT_EQ(lastBox(), "Shader Error|" + program.errorText());
  EXPECT_FALSE(program.linked());
}

TEST_F(GlShaders, CompileErrorsNameTheFailingStageOnly) {
  UseMemoryFiles();
  Files()["s\\bad.vglsl"] = kVertex;
  Files()["s\\bad.fglsl"] = "#version 120\nvoid main() { this is not glsl }\n";
  TGLSL_Program program;
  EXPECT_FALSE(program.Load("s\\bad"));
  const std::string& text = program.errorText();
  EXPECT_EQ(text.rfind("FS (bad.fglsl):\r", 0), 0u) << text;
  // Longer than the heading and the closing CR alone, so there is a compiler log between them.
  EXPECT_GT(text.size(), std::string("FS (bad.fglsl):\r\r").size());
  EXPECT_EQ(text.back(), '\r');
  EXPECT_EQ(text.find("VS ("), std::string::npos);
  EXPECT_EQ(text.find("Program: "), std::string::npos);
  EXPECT_EQ(lastBox(), "Shader Error|" + text);
  // An unusable program is not bound: drawing goes on without it.
  program.Use();
  // Starts at -1 so that a query that writes nothing cannot pass for program 0.
  GLint current = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlShaders, AFailingIncludeIsAShaderError) {
  UseMemoryFiles();
  Files()["s\\inc.vglsl"] = kVertex;
  Files()["s\\inc.fglsl"] = "#version 120\n\xA3include inc.fglsl\nvoid main() {}\n";
  TGLSL_Program program;
  EXPECT_FALSE(program.Load("s\\inc"));
  EXPECT_EQ(program.errorText().rfind("FS (inc.fglsl):\rShader includes nested too deep", 0), 0u)
      << program.errorText();
}

TEST_F(GlShaders, LinkErrorsAreReportedAsProgram) {
  UseMemoryFiles();
  // Each stage compiles; linking fails on a varying the vertex stage never writes.
  Files()["s\\l.vglsl"] = kVertex;
  Files()["s\\l.fglsl"] = "#version 120\nvarying vec4 nowhere;\nvoid main() { gl_FragColor = nowhere; }\n";
  TGLSL_Program program;
  EXPECT_FALSE(program.Load("s\\l"));
  EXPECT_EQ(program.errorText().rfind("Program: ", 0), 0u) << program.errorText();
}

TEST_F(GlShaders, SamplersBindInOrderUntilTheFirstGap) {
  UseMemoryFiles();
  Files()["s\\two.vglsl"] = kVertex;
  // Both samplers feed the colour, as the linker may drop an unused uniform and leave it without a
  // location.
  Files()["s\\two.fglsl"] =
      "#version 120\nuniform sampler2D tex0;\nuniform sampler2D tex1;\n"
      "void main() { gl_FragColor = texture2D(tex0, vec2(0.5)) + texture2D(tex1, vec2(0.5)); }\n";
  Files()["s\\gap.vglsl"] = kVertex;
  Files()["s\\gap.fglsl"] =
      "#version 120\nuniform sampler2D tex1;\nvoid main() { gl_FragColor = texture2D(tex1, vec2(0.5)); }\n";
  TGLSL_Program two;
  ASSERT_TRUE(two.Load("s\\two")) << two.errorText();
  two.Use();
  EXPECT_EQ(two.samplerCount(), 2);
  for (int i = 0; i < 2; ++i) {
    GLint unit = -1;
    // A sampler uniform's value is its texture unit, so tex0 must hold 0 and tex1 must hold 1.
    glGetUniformiv(static_cast<GLuint>(two.name()), two.samplerLocations()[static_cast<size_t>(i)], &unit);
    EXPECT_EQ(unit, i);
  }
  TGLSL_Program gap;
  ASSERT_TRUE(gap.Load("s\\gap")) << gap.errorText();
  gap.Use();
  // tex1 exists but tex0 does not, so the search stops at index 0 and counts none.
  EXPECT_EQ(gap.samplerCount(), 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace graphics
