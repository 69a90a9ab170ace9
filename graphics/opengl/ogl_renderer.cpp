/*
 * Creates the OpenGL context for a window, keeps the projection, view and model matrices and draws
 * textured quads with one shader program. Init has to come first; Begin2D then loads a pixel-sized
 * projection, builds the quad program on first use and binds it with its vertices. The uniform
 * setters remember the last value and send only changes, which requires the quad program to stay
 * bound. The free functions at the end reach the renderer through Renderer() and convert y from
 * the top into OpenGL's y from the bottom.
 */
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_renderer.h"

#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstring>
#include <vector>

#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "graphics/opengl/glsl_program.h"
#include "graphics/opengl/ogl_pbuffer.h"

namespace graphics {

namespace {

// The next smaller mipmap level of a square RGB picture of the given side: each
// texel the rounded average of the four it covers.
std::vector<uint8_t> HalveRgbTexels(const std::vector<uint8_t>& texels, int side) {
  const int half = side / 2;
  std::vector<uint8_t> out(static_cast<size_t>(half * half * 3));
  auto at = [&](int x, int y, int c) { return static_cast<int>(texels[static_cast<size_t>((y * side + x) * 3 + c)]); };
  for (int y = 0; y < half; ++y)
    for (int x = 0; x < half; ++x)
      for (int c = 0; c < 3; ++c) {
        // Adding 2 before the division rounds to nearest: 255, 255, 0 and 0 sum to 510 and give
        // 128.
        const int sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c);
        out[static_cast<size_t>((y * half + x) * 3 + c)] = static_cast<uint8_t>((sum + 2) / 4);
      }
  return out;
}

Matrix4 Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// glm stores matrices column by column, as OpenGL expects them, so the 16 floats are copied as
// they are.
Matrix4 FromGlm(const glm::mat4& m) {
  Matrix4 out;
  std::memcpy(out.data(), glm::value_ptr(m), sizeof(float) * 16);
  return out;
}

void DrainGLErrors() {
  // The limit matters because without a working context glGetError can report an error on every
  // call, and the loop would not end.
  for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
  }
}

// Floats per attribute of the vertex format mask, in bit order.
constexpr int kAttributeFloats[8] = {3, 2, 2, 2, 2, 3, 4, 3};


}  // namespace


// Reads the leading run of digits and dots, up to four parts: "3.1.0 build 12" gives 3, 1, 0, 0. A
// part that is missing, not a number or above 255 stays 0.
std::array<uint8_t, 4> ParseGLVersion(std::string_view version) {
  size_t n = 0;
  while (n < version.size() && ((version[n] >= '0' && version[n] <= '9') || version[n] == '.')) ++n;
  const std::string_view run = version.substr(0, n);
  std::array<uint8_t, 4> parts{};
  size_t start = 0;
  for (int i = 0; i < 4 && start <= run.size(); ++i) {
    size_t dot = run.find('.', start);
    if (dot == std::string_view::npos) dot = run.size();
    int value = 0;
    if (foundation::TryStrToInt(run.substr(start, dot - start), value) && value >= 0 && value <= 255)
      parts[static_cast<size_t>(i)] = static_cast<uint8_t>(value);
    if (dot == run.size()) break;
    start = dot + 1;
  }
  return parts;
}

// --- TOGL_Renderer ---

void TOGL_Renderer::FreeTextures() {
  const GLuint names[4] = {gridTexture, whiteTexture, blackTexture, frameCopyTexture};
  for (GLuint name : names)
    if (name != 0) glDeleteTextures(1, &name);
  // Zeroed names let InitTextures call this at any time; a second call deletes nothing.
  gridTexture = whiteTexture = blackTexture = frameCopyTexture = 0;
  frameCopyWidth = frameCopyHeight = 0;
}

void TOGL_Renderer::InitTextures() {
  FreeTextures();
  auto makeSolid = [](uint8_t value) {
    const uint8_t texels[2 * 2 * 3] = {value, value, value, value, value, value,
                                       value, value, value, value, value, value};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    OGL_SetTexParams(GL_TEXTURE_2D, GL_REPEAT, GL_REPEAT, false, GL_NEAREST, GL_NEAREST);
    // A row here is 6 bytes, so the unpack alignment has to be 1 already; the default of 4 would
    // make OpenGL read each row as 8 bytes.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    return name;
  };
  whiteTexture = makeSolid(255);
  blackTexture = makeSolid(0);

  // White with black lines: the first two rows and the last two columns of every row.
  std::vector<uint8_t> grid(64 * 64 * 3, 255);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (y < 2 || x >= 62) std::memset(&grid[static_cast<size_t>((y * 64 + x) * 3)], 0, 3);
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // The smaller levels are averaged here: the driver's own mipmap generation
  // compiles a program of its own first, which costs more than the texture.
  OGL_SetTexParams(GL_TEXTURE_2D, GL_REPEAT, GL_REPEAT, false, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR);
  int level = 0;
  // Uploads sides 64, 32 and so on down to 1 as levels 0 to 6. The mipmap filter needs the whole
  // chain, and the break comes before a side of 1 would be halved.
  for (int side = 64;; side /= 2, ++level) {
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGB, side, side, 0, GL_RGB, GL_UNSIGNED_BYTE, grid.data());
    if (side == 1) break;
    grid = HalveRgbTexels(grid, side);
  }
  gridTexture = name;
}

int TOGL_Renderer::GetWidth() { return pbuffer ? pbuffer->width : width; }

int TOGL_Renderer::GetHeight() { return pbuffer ? pbuffer->height : height; }

bool TOGL_Renderer::GetVSync() { return platform::GetSwapInterval() == 1; }

void TOGL_Renderer::SetVSync(bool on) {
  platform::SetSwapInterval(on ? 1 : 0);
  // Discards an error the change of interval may leave, so that a later check does not find it.
  glGetError();
}

// --- TOGL_VBO ---

TOGL_VBO::TOGL_VBO(uint16_t formatMask, uint32_t sizeBytes, const void* data, uint32_t usage)
    : formatMask_(formatMask), size_(sizeBytes), usage_(usage) {
  GLuint name = 0;
  glGenBuffers(1, &name);
  buffer_ = name;
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size_), data, usage_);
  // Leaves the new buffer bound with its attributes set, so it can be drawn from at once.
  Bind();
}

TOGL_VBO::~TOGL_VBO() {
  if (buffer_ != 0) {
    GLuint name = buffer_;
    glDeleteBuffers(1, &name);
  }
}

// Bytes per vertex, summed over the set bits: mask 3 has 3 + 2 floats, which makes 20 bytes.
int TOGL_VBO::stride() const {
  int floats = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (formatMask_ & (1u << bit)) floats += kAttributeFloats[bit];
  return floats * static_cast<int>(sizeof(float));
}

// Shader locations count the set bits, not the bit numbers. Mask 5 puts bit 0 at location 0 with
// offset 0 and bit 2 at location 1 with offset 12, so a shader's inputs have to follow that order
// without gaps.
void TOGL_VBO::Bind() {
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const GLsizei step = stride();
  uintptr_t offset = 0;
  GLuint location = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (!(formatMask_ & (1u << bit))) continue;
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, kAttributeFloats[bit], GL_FLOAT, GL_FALSE, step,
                          reinterpret_cast<const void*>(offset));
    offset += static_cast<uintptr_t>(kAttributeFloats[bit]) * sizeof(float);
    ++location;
  }
}

// Forgets the name so that the destructor makes no OpenGL call once the context is gone.
void TOGL_VBO::Abandon() { buffer_ = 0; }

// --- TO3_Stack ---

void TO3_Stack::Clear(bool free) {
  // Clearing keeps the memory, so the call in every BeginFrame costs no new allocation; only free
  // gives it back.
  items_.clear();
  if (free) items_.shrink_to_fit();
}

// --- TOGL ---

TOGL::TOGL(double fieldOfView, double farPlane, double nearPlane)
    : projection_(Identity()),
      model_(Identity()),
      view_(Identity()),
      fieldOfView_(fieldOfView),
      farPlane_(farPlane),
      nearPlane_(nearPlane) {}

TOGL::~TOGL() {
  Release();
  stack_.Clear(true);
}

// Makes the host window only; the context comes with Init. Returns 1 on success and 0 when no
// window was made.
int TOGL::CreateWindow(int width, int height, int x, int y, const OGLWindowStyle& style,
                       const std::string& caption, platform::HostWindow& window,
                       platform::WindowProcedure procedure) {
  platform::HostWindowDesc desc;
  desc.caption = caption;
  desc.x = x;
  desc.y = y;
  desc.width = width;
  desc.height = height;
  desc.bordered = style.bordered;
  desc.hidden = style.hidden;
  desc.screenMode = style.screenMode;
  desc.procedure = procedure;
  window = platform::CreateHostWindow(desc);
  return window ? 1 : 0;
}

void TOGL::Init(platform::HostWindow window, const platform::GLPixelFormat& format, int width, int height) {
  window_ = window;
  this->width = width;
  this->height = height;
  context_ = platform::CreateGLContext(window, format);
  // A refused pixel format is tried again with the default one, and only a second failure throws.
  if (!context_) context_ = platform::CreateGLContext(window, platform::GLPixelFormat{});
  if (!context_) throw foundation::EQuelError("TOGL.SetPF: PF = 0");
  platform::MakeGLCurrent(window, context_);
  // Context creation may leave an error behind (a version override, for one).
  DrainGLErrors();

  const char* versionText = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  version = ParseGLVersion(versionText ? versionText : "");
  oneChannelFormat = kFormatRGB;
  // The integer version queries and the R8 format both arrived with OpenGL 3.0, so they are used
  // only when the version string shows at least that. The queried numbers then replace the parsed
  // ones.
  if (version[0] > 2) {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    version[0] = static_cast<uint8_t>(major);
    version[1] = static_cast<uint8_t>(minor);
    oneChannelFormat = kFormatR8;
  }
  CheckDriver();

  glEnable(GL_TEXTURE_2D);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glCullFace(GL_FRONT);

  // Has to be set before Resize, which otherwise only stores the size and leaves viewport and
  // projection alone.
  initialised_ = true;
  Resize(this->width, this->height);
  glClearColor(0.2275f, 0.2275f, 0.2863f, 1.0f);
  // Clears and shows one frame, so the window has a defined picture before real drawing begins.
  BeginFrame(kClearColor | kClearDepth);
  Present();
  // Texel rows are tightly packed throughout, so this has to come before InitTextures and every
  // later upload whose row length is not a multiple of four.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  SetVSync(false);
  InitTextures();
}

// Only informs the user; Init carries on in either case. The fallback driver is tested first, so
// its low version does not bring up a second message. It needs the current context and the parsed
// version.
void TOGL::CheckDriver() {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  rendererName_ = renderer ? renderer : "";
  if (foundation::LowerCase(rendererName_) == "gdi generic") {
    ShowGLMessage("Error", "Error: GDI Generic Fallback Driver detected. OpenGL driver not installed!. App May Crash.");
  } else if (version[0] < 2) {
    ShowGLMessage("Error", "Error: OpenGL Version is v" + std::to_string(version[0]) + "." +
                               std::to_string(version[1]) + "." + std::to_string(version[2]) +
                               " . App requires at least v2.1");
  }
}

void TOGL::Resize(int width, int height) {
  // Keeps the aspect ratio below from dividing by zero when the window has no height.
  if (height == 0) height = 1;
  this->width = width;
  this->height = height;
  // Before Init only the size is kept; Init calls this again with it.
  if (!initialised_) return;
  glViewport(0, 0, width, height);
  // Replaces an orthographic projection from Begin2D as well. The quad program sees new matrices
  // only when BindQuadShader runs again.
  projection_ = FromGlm(glm::perspective(glm::radians(static_cast<float>(fieldOfView_)),
                                         static_cast<float>(width) / static_cast<float>(height),
                                         static_cast<float>(nearPlane_), static_cast<float>(farPlane_)));
  model_ = Identity();
}

void TOGL::Release() {
  // Makes a second call harmless, such as the destructor's after an explicit Release.
  if (!initialised_) return;
  // The objects go with the context; delete them one by one while it can still
  // be made current, else only forget their names.
  if (platform::MakeGLCurrent(window_, context_)) {
    FreeTextures();
    quadProgram_.reset();
    quadVBO_.reset();
  } else {
    gridTexture = whiteTexture = blackTexture = frameCopyTexture = 0;
    frameCopyWidth = frameCopyHeight = 0;
    // Abandon has to come before the resets, or the destructors would try to delete objects
    // without a current context.
    if (quadProgram_) quadProgram_->Abandon();
    if (quadVBO_) quadVBO_->Abandon();
    quadProgram_.reset();
    quadVBO_.reset();
  }
  platform::MakeGLCurrent(window_, nullptr);
  platform::DeleteGLContext(context_);
  context_ = nullptr;
  // Also tells font pages freed later that their textures have gone with the context.
  initialised_ = false;
}

// Clears the target that is currently bound, window or off-screen buffer. Projection and view stay
// as they are.
void TOGL::BeginFrame(uint32_t mask) {
  glClear(mask);
  stack_.Clear(false);
  model_ = Identity();
}

void TOGL::Present() { platform::SwapHostWindow(window_); }

void TOGL::Begin2D(int width, int height) {
  // A size below 1 stands for the whole current target, which is the off-screen buffer while one
  // is active.
  if (width < 1 || height < 1) {
    width = GetWidth();
    height = GetHeight();
  }
  // The quad's corners all have z = 0, so draw order decides what lies on top; GL_LESS would
  // reject a later quad at equal depth. The test is not switched back on here.
  glDisable(GL_DEPTH_TEST);
  // One unit is one pixel when the size matches the target, with the origin at the bottom left.
  projection_ = FromGlm(glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f));
  view_ = Identity();
  model_ = Identity();
  if (!quadProgram_) CreateQuadProgram();
  // Comes after the matrices are set, because it uploads them.
  BindQuadShader();
  BindQuadVBO();
}

void TOGL::CreateQuadProgram() {
  // Four corners of x, y, z, s, t in fan order: (0,0), (0,1), (1,1), (1,0). Texture coordinates
  // equal the position, so one unit square serves every quad.
  static const float kQuad[20] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1, 1, 1, 0, 0, 1, 0};
  // Mask 3 means 3 position and 2 texture floats, 20 bytes per corner, hence 80 for four.
  quadVBO_ = std::make_unique<TOGL_VBO>(3, 80, kQuad, GL_STATIC_DRAW);
  quadProgram_ = std::make_unique<TGLSL_Program>();
  quadProgram_->Load(version[0] > 2 ? "shaders\\quad130" : "shaders\\quad120");
  // Locations are looked up once here and reused by the setters, so they belong to this program
  // alone.
  locTO_ = quadProgram_->UniformLocation("TO");
  locQS_ = quadProgram_->UniformLocation("QS");
  locCol_ = quadProgram_->UniformLocation("col");
  locCol2_ = quadProgram_->UniformLocation("col2");
  locTyp_ = quadProgram_->UniformLocation("typ");
  locUd_ = quadProgram_->UniformLocation("ud");
  locUdi_ = quadProgram_->UniformLocation("udi");
  locGrayscale_ = quadProgram_->UniformLocation("grayscale");
}

void TOGL::BindQuadVBO() {
  if (quadVBO_) quadVBO_->Bind();
}

// Resets the remembered uniforms to their defaults and uploads all of them unconditionally. The
// setters skip values equal to the remembered ones, so memory and program have to agree from here
// on. Colours or modes set before this call are lost.
void TOGL::BindQuadShader() {
  if (!quadProgram_) return;
  quadProgram_->Use();
  typ_ = 0;
  col_ = {1, 1, 1, 1};
  col2_ = {1, 1, 1, 1};
  ud_ = {0, 0.58f};
  udi_ = {0, 0};
  grayscale_ = 0;
  // An unlinked program takes no uniforms, yet the remembered values are still reset.
  if (!quadProgram_->linked()) return;
  quadProgram_->SetMatrices(projection_.data(), view_.data(), model_.data());
  glUniform1i(locTyp_, typ_);
  glUniform4f(locCol_, col_[0], col_[1], col_[2], col_[3]);
  glUniform4f(locCol2_, col2_[0], col2_[1], col2_[2], col2_[3]);
  glUniform2f(locUd_, ud_[0], ud_[1]);
  glUniform2i(locUdi_, udi_[0], udi_[1]);
  glUniform1i(locGrayscale_, grayscale_);
}

namespace {
// Uniforms are only set while the quad program works; the caches follow regardless.
bool ProgramWorks(TGLSL_Program* program) { return program && program->linked(); }
}  // namespace

// Writes to whichever program is bound, so the quad program has to be current. The counter rises
// only when a value is really sent.
void TOGL::SetTexturing(uint8_t mode) {
  if (mode == typ_) return;
  typ_ = mode;
  if (ProgramWorks(quadProgram_.get())) {
    glUniform1i(locTyp_, mode);
    ++uniformUpdates_;
  }
}

// The comparison is exact, so text or rectangles in an unchanged colour cost no upload.
void TOGL::SetColor(float r, float g, float b, float a) {
  if (col_[0] == r && col_[1] == g && col_[2] == b && col_[3] == a) return;
  col_ = {r, g, b, a};
  if (ProgramWorks(quadProgram_.get())) {
    glUniform4f(locCol_, r, g, b, a);
    ++uniformUpdates_;
  }
}

void TOGL::SetColor2(float r, float g, float b, float a) {
  if (col2_[0] == r && col2_[1] == g && col2_[2] == b && col2_[3] == a) return;
  col2_ = {r, g, b, a};
  if (ProgramWorks(quadProgram_.get())) {
    glUniform4f(locCol2_, r, g, b, a);
    ++uniformUpdates_;
  }
}

// Fonts pass their values at each BeginDraw; texts of the same font in a row send them once.
void TOGL::SetDistanceParams(float smoothing, float threshold) {
  if (ud_[0] == smoothing && ud_[1] == threshold) return;
  ud_ = {smoothing, threshold};
  if (ProgramWorks(quadProgram_.get())) {
    glUniform2f(locUd_, smoothing, threshold);
    ++uniformUpdates_;
  }
}

void TOGL::SetIntParams(int a, int b) {
  if (udi_[0] == a && udi_[1] == b) return;
  udi_ = {a, b};
  if (ProgramWorks(quadProgram_.get())) {
    glUniform2i(locUdi_, a, b);
    ++uniformUpdates_;
  }
}

void TOGL::SetGrayscale(bool on) {
  const int value = on ? 1 : 0;
  if (grayscale_ == value) return;
  grayscale_ = value;
  if (ProgramWorks(quadProgram_.get())) {
    glUniform1i(locGrayscale_, value);
    ++uniformUpdates_;
  }
}

// Places the unit square with its corner at (x, y) and size w x h, showing the texture area from
// (tx, ty) of size tw x th. These two uniforms are sent on every call, as they usually differ from
// quad to quad.
void TOGL::DrawQuad(float x, float y, float w, float h, float tx, float ty, float tw, float th) {
  if (ProgramWorks(quadProgram_.get())) {
    glUniform4f(locQS_, x, y, w, h);
    glUniform4f(locTO_, tx, ty, tw, th);
  }
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

// The other MakeTexture functions all end here. The new texture stays bound, and its name belongs
// to the caller, who has to delete it.
uint32_t TOGL::MakeTextureWith(int width, int height, bool clamp, bool flip, const void* pixels, uint32_t format,
                               uint32_t internalFormat, uint32_t type, bool linear) {
  if (width < 0 || height < 0) throw foundation::ERangeError();
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  const GLint wrap = clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
  OGL_SetTexParams(GL_TEXTURE_2D, wrap, wrap, false, filter, filter);
  std::vector<uint8_t> flipped;
  const void* data = pixels;
  // Rows are copied in reverse order, so for a height of 3 row 0 becomes row 2. Null pixels skip
  // this and only reserve storage.
  if (flip && pixels) {
    size_t rowBytes = 0;
    // This type packs a texel into two bytes, whatever the format argument says.
    if (type == GL_UNSIGNED_SHORT_5_6_5) {
      rowBytes = static_cast<size_t>(width) * 2;
    } else {
      switch (format) {
        case GL_RED: case GL_ALPHA: case GL_LUMINANCE: rowBytes = static_cast<size_t>(width); break;
        case GL_RGB: case GL_BGR: rowBytes = static_cast<size_t>(width) * 3; break;
        case GL_RGBA: case GL_BGRA: rowBytes = static_cast<size_t>(width) * 4; break;
        default: break;  // unknown layout: the texture gets storage only
      }
    }
    if (rowBytes != 0) {
      flipped.resize(rowBytes * static_cast<size_t>(height));
      const auto* src = static_cast<const uint8_t*>(pixels);
      for (int row = 0; row < height; ++row)
        std::memcpy(&flipped[rowBytes * static_cast<size_t>(height - 1 - row)], src + rowBytes * static_cast<size_t>(row),
                    rowBytes);
      data = flipped.data();
    } else {
      data = nullptr;
    }
  }
  // OpenGL copies the texels during this call, so the flipped copy may go when the function
  // returns.
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, type, data);
  return name;
}

uint32_t TOGL::MakeTexture(int width, int height, bool clamp, bool flip, const void* pixels, uint32_t format,
                           uint32_t internalFormat) {
  return MakeTextureWith(width, height, clamp, flip, pixels, format, internalFormat, GL_UNSIGNED_BYTE, false);
}

// Both format arguments are ignored, because 5-6-5 texels go with GL_RGB.
uint32_t TOGL::MakeTexture565(int width, int height, bool clamp, bool flip, const void* pixels, uint32_t, uint32_t) {
  return MakeTextureWith(width, height, clamp, flip, pixels, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false);
}

uint32_t TOGL::MakeTextureLinear(int width, int height, bool clamp, bool flip, const void* pixels, uint32_t format,
                                 uint32_t internalFormat) {
  return MakeTextureWith(width, height, clamp, flip, pixels, format, internalFormat, GL_UNSIGNED_BYTE, true);
}

uint32_t TOGL::MakeTexture565Linear(int width, int height, bool clamp, bool flip, const void* pixels, uint32_t,
                                    uint32_t) {
  return MakeTextureWith(width, height, clamp, flip, pixels, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true);
}

// --- The process-wide renderer and the utility functions ---

void SetRenderer(std::unique_ptr<TOGL> renderer) {
  DisplayState.Renderer = std::move(renderer);
  // A plain pointer to what Renderer owns, so passing null leaves both empty.
  DisplayState.OGL = DisplayState.Renderer.get();
}

TOGL& Renderer() {
  // Callers get a reference and do not check it, so SetRenderer has to come first.
  QUEL_ASSERT(DisplayState.OGL != nullptr, "No OpenGL renderer", "OGL_Renderer");
  return *DisplayState.OGL;
}

// Smallest power of two not below n, and at least 2. Subtracting 1 keeps exact powers: 8 becomes 7
// and returns to 8, while 5 becomes 4, fills up to 7 and gives 8. Inputs 0 and 1 both give 2.
uint32_t OGL_NextPow2(uint32_t n) {
  uint32_t v = n - 1;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  v += 1;
  return v < 2 ? 2 : v;
}

// Acts on the texture currently bound to the target. The magnifying filter comes before the
// minifying one in the arguments, both plain ints, so a swap would go unnoticed by the compiler.
void OGL_SetTexParams(uint32_t target, int wrapS, int wrapT, bool generateMipmap, int magFilter, int minFilter) {
  glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapS);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapT);
  glTexParameteri(target, GL_GENERATE_MIPMAP, generateMipmap ? GL_TRUE : GL_FALSE);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magFilter);
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
}

void OGL_SetTexClampToEdge(uint32_t target) {
  glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void OGL_FillRectColorF(float x, float y, float w, float h, float r, float g, float b, float a) {
  TOGL& R = Renderer();
  R.SetColor(1, 1, 1, 1);
  R.SetTexturing(0);
  R.SetColor(r, g, b, a);
  glBindTexture(GL_TEXTURE_2D, R.whiteTexture);
  // OpenGL wants the lower edge: y = 10 and h = 20 on a 600-high target give 570.
  R.DrawQuad(x, static_cast<float>(R.GetHeight()) - y - h, w, h, 0, 0, 1, 1);
  // Leaves white and mode 1 behind for textured drawing; a colour set earlier is not restored, and
  // the white texture stays bound.
  R.SetColor(1, 1, 1, 1);
  R.SetTexturing(1);
}

// The colour is 0xRRGGBB: 0xFF8000 gives 1, about 0.5 and 0. The top byte is ignored and the
// rectangle is opaque.
void OGL_FillRect(uint32_t colour, float x, float y, float w, float h) {
  OGL_FillRectColorF(x, y, w, h, static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                     static_cast<float>((colour >> 8) & 0xFF) / 255.0f, static_cast<float>(colour & 0xFF) / 255.0f, 1);
}

// Takes the texture size before the texture corner, the reverse of DrawQuad. Colour and texturing
// mode are whatever was set last.
void OGL_DrawTexRect(uint32_t texture, float x, float y, float w, float h, double tw, double th, double tx,
                     double ty) {
  TOGL& R = Renderer();
  glBindTexture(GL_TEXTURE_2D, texture);
  R.DrawQuad(x, static_cast<float>(R.GetHeight()) - y - h, w, h, static_cast<float>(tx), static_cast<float>(ty),
             static_cast<float>(tw), static_cast<float>(th));
}

void OGL_TexturingOff() {
  Renderer().SetColor3(1, 1, 1);
  Renderer().SetTexturing(0);
}

void OGL_TexturingOn() {
  Renderer().SetColor3(1, 1, 1);
  Renderer().SetTexturing(1);
}

// Picks the same modes as a font's BeginDraw, but leaves colour and distance parameters untouched.
void OGL_SetTextMode(bool distanceField) { Renderer().SetTexturing(distanceField ? 4 : 2); }

// Sends the flag as the first integer and sets the second back to 0.
void OGL_SetTextFlag(bool on) { Renderer().SetIntParams(on ? 1 : 0, 0); }

}  // namespace graphics
