// The OpenGL renderer: textured rectangles in screen pixels.
//
// Everything the engine shows is drawn by one process-wide renderer (OGL) as
// quads of a unit-square vertex buffer through the quad shader program. Callers
// give rectangles with the origin at the top left, y growing downward; the
// utility functions turn them into OpenGL's bottom-up coordinates with
// y' = target height - y - h, the target being the window or the bound
// off-screen buffer. Colours are floats 0..1, or 24-bit integers with red in bits
// 16..23. Texturing modes ("typ" of the quad shader): 0 texture x colour, 1 the
// toolkit's control surfaces, 2 coverage text, 4 distance-field text.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_window.h"

namespace graphics {

class TGLSL_Program;
class TOGL_Renderer_PBuffer;

using Matrix4 = std::array<float, 16>;  // column-major

// Buffers that BeginFrame clears.
inline constexpr uint32_t kClearColor = 0x00004000;  // GL_COLOR_BUFFER_BIT
inline constexpr uint32_t kClearDepth = 0x00000100;  // GL_DEPTH_BUFFER_BIT

// Texel formats of the texture makers (OpenGL enum values).
inline constexpr uint32_t kFormatRed = 0x1903;   // GL_RED
inline constexpr uint32_t kFormatRGB = 0x1907;   // GL_RGB
inline constexpr uint32_t kFormatRGBA = 0x1908;  // GL_RGBA
inline constexpr uint32_t kFormatBGRA = 0x80E1;  // GL_BGRA
inline constexpr uint32_t kFormatR8 = 0x8229;    // GL_R8

// Parses the leading "major.minor.release.build" run of an OpenGL version string;
// missing or unreadable parts are 0.
std::array<uint8_t, 4> ParseGLVersion(std::string_view version);

// The operations the rest of the program draws with.
class TOGL_Renderer {
 public:
  virtual ~TOGL_Renderer() = default;

  // Creates the white, black and grid textures (again, freeing earlier ones).
  virtual void InitTextures();
  // Size of the bound off-screen buffer, else of the window.
  virtual int GetWidth();
  virtual int GetHeight();
  // True when the driver reports a swap interval of 1.
  virtual bool GetVSync();
  // Asks the driver for a swap interval of 1 (on) or 0.
  virtual void SetVSync(bool on);
  // Clears the buffers of the mask (kClearColor, kClearDepth) and starts a frame.
  virtual void BeginFrame(uint32_t mask) = 0;
  // Shows the finished frame.
  virtual void Present() = 0;
  // An orthographic projection of width x height pixels (the target's size below 1).
  virtual void Begin2D(int width, int height) = 0;
  // Binds the quad's vertex buffer and its shader program, for DrawQuad.
  virtual void BindQuadVBO() = 0;
  virtual void BindQuadShader() = 0;
  // The quad program's mode: 0, 1 texture times colour, 2 glyph coverage, 4 distance-field
  // glyphs, 5 the finished frame with gamma and brightness.
  virtual void SetTexturing(uint8_t mode) = 0;
  // The colour the quads are drawn in (SetColor3: opaque).
  virtual void SetColor(float r, float g, float b, float a) = 0;
  virtual void SetColor3(float r, float g, float b) { SetColor(r, g, b, 1); }
  // The program's second colour (SetColor2_3: opaque).
  virtual void SetColor2(float r, float g, float b, float a) = 0;
  virtual void SetColor2_3(float r, float g, float b) { SetColor2(r, g, b, 1); }
  // The smoothing and threshold of distance-field glyphs (mode 4), or the gamma and brightness
  // of mode 5.
  virtual void SetDistanceParams(float smoothing, float threshold) = 0;
  // The program's two integer parameters.
  virtual void SetIntParams(int a, int b) = 0;
  // Draws in shades of grey while on.
  virtual void SetGrayscale(bool on) = 0;
  // A rectangle at (x, y) of w x h showing the texture rectangle (tx, ty, tw, th).
  virtual void DrawQuad(float x, float y, float w, float h, float tx, float ty, float tw, float th) = 0;

  // The off-screen buffer drawn into, or none.
  TOGL_Renderer_PBuffer* pbuffer = nullptr;
  int width = 0;
  int height = 0;
  std::array<uint8_t, 4> version{};  // major, minor, release, build
  uint32_t gridTexture = 0;
  uint32_t whiteTexture = 0;
  uint32_t blackTexture = 0;
  // The frame copied for the picture adjustment pass, at the window's size.
  uint32_t frameCopyTexture = 0;
  int frameCopyWidth = 0;
  int frameCopyHeight = 0;
  // Internal format of one-channel textures: GL_R8 from OpenGL 3 on, else GL_RGB.
  uint32_t oneChannelFormat = kFormatRGB;

 protected:
  void FreeTextures();
};

// Vertex buffer of the renderer's quad. The vertex format mask says which
// attributes a vertex has (bit 0 position 3 floats, 1..4 texture coordinates 2
// floats, 5 colour 3, 6 colour 4, 7 normal 3); attribute locations count 0, 1, ...
// in bit order. OpenGL 2.1 has no vertex array objects, so Bind binds the buffer
// and sets the attribute pointers each time.
class TOGL_VBO {
 public:
  TOGL_VBO(uint16_t formatMask, uint32_t sizeBytes, const void* data, uint32_t usage);
  ~TOGL_VBO();
  TOGL_VBO(const TOGL_VBO&) = delete;
  TOGL_VBO& operator=(const TOGL_VBO&) = delete;
  // Binds the buffer and sets the attribute pointers of its format.
  void Bind();
  // Forgets the buffer without an OpenGL call (its context is already gone).
  void Abandon();
  uint32_t buffer() const { return buffer_; }
  int stride() const;

 private:
  uint32_t buffer_ = 0;
  uint16_t formatMask_;
  uint32_t size_;
  uint32_t usage_;
};

// The renderer's matrix stack; emptied every frame.
class TO3_Stack {
 public:
  // Empties the stack; free also gives back its memory.
  void Clear(bool free);
  // Matrices on the stack.
  size_t Count() const { return items_.size(); }

 private:
  std::vector<Matrix4> items_;
};

// Window styles of TOGL::CreateWindow.
struct OGLWindowStyle {
  bool bordered = false;  // caption, system menu and minimise box
  bool hidden = false;
  platform::ScreenMode screenMode = platform::ScreenMode::Windowed;
};

// The OpenGL 2.1 renderer of the main window: its context, quad program and textures.
class TOGL : public TOGL_Renderer {
 public:
  // A renderer with the perspective it will use; Init makes its context.
  TOGL(double fieldOfView, double farPlane, double nearPlane);
  ~TOGL() override;

  // Creates the window (client size width x height at x, y); 1 on success, 0 on
  // failure (window stays empty).
  int CreateWindow(int width, int height, int x, int y, const OGLWindowStyle& style, const std::string& caption,
                   platform::HostWindow& window, platform::WindowProcedure procedure);
  // Makes the OpenGL context on the window and sets the renderer up. Throws
  // EQuelError "TOGL.SetPF: PF = 0" when no context can be made.
  void Init(platform::HostWindow window, const platform::GLPixelFormat& format, int width, int height);
  void Resize(int width, int height);
  // Frees every OpenGL object the renderer made, then the context.
  void Release();

  void BeginFrame(uint32_t mask) override;
  void Present() override;
  void Begin2D(int width, int height) override;
  void BindQuadVBO() override;
  void BindQuadShader() override;
  void SetTexturing(uint8_t mode) override;
  void SetColor(float r, float g, float b, float a) override;
  void SetColor2(float r, float g, float b, float a) override;
  void SetDistanceParams(float smoothing, float threshold) override;
  void SetIntParams(int a, int b) override;
  void SetGrayscale(bool on) override;
  void DrawQuad(float x, float y, float w, float h, float tx, float ty, float tw, float th) override;

  // Texture makers: a new 2-D texture from memory (nullptr pixels: storage only),
  // clamped to the edge or repeated, rows reversed first with flip. The 8-bit ones
  // take the format and internal format; the 5-6-5 ones ignore both.
  uint32_t MakeTexture(int width, int height, bool clamp, bool flip, const void* pixels, uint32_t format,
                       uint32_t internalFormat);
  uint32_t MakeTexture565(int width, int height, bool clamp, bool flip, const void* pixels, uint32_t format = 0,
                          uint32_t internalFormat = 0);
  uint32_t MakeTextureLinear(int width, int height, bool clamp, bool flip, const void* pixels, uint32_t format,
                             uint32_t internalFormat);
  uint32_t MakeTexture565Linear(int width, int height, bool clamp, bool flip, const void* pixels,
                                uint32_t format = 0, uint32_t internalFormat = 0);

  bool initialised() const { return initialised_; }
  platform::HostWindow window() const { return window_; }
  TGLSL_Program* quadProgram() { return quadProgram_.get(); }
  const std::string& rendererName() const { return rendererName_; }
  const Matrix4& projection() const { return projection_; }
  // Uniform updates the cached setters actually sent (for diagnostics and tests).
  uint64_t uniformUpdates() const { return uniformUpdates_; }

 private:
  uint32_t MakeTextureWith(int width, int height, bool clamp, bool flip, const void* pixels, uint32_t format,
                           uint32_t internalFormat, uint32_t type, bool linear);
  void CreateQuadProgram();
  void CheckDriver();

  platform::HostWindow window_ = nullptr;
  platform::GLContextHandle context_ = nullptr;
  Matrix4 projection_{};
  Matrix4 model_{};
  Matrix4 view_{};
  double fieldOfView_;
  double farPlane_;
  double nearPlane_;
  TO3_Stack stack_;
  bool initialised_ = false;
  std::string rendererName_;
  std::unique_ptr<TOGL_VBO> quadVBO_;
  std::unique_ptr<TGLSL_Program> quadProgram_;
  int32_t locTO_ = -1, locQS_ = -1, locCol_ = -1, locCol2_ = -1, locTyp_ = -1, locUd_ = -1, locUdi_ = -1,
          locGrayscale_ = -1;
  uint8_t typ_ = 0;
  std::array<float, 4> col_{};
  std::array<float, 4> col2_{};
  std::array<float, 2> ud_{};
  std::array<int, 2> udi_{};
  int grayscale_ = 0;
  uint64_t uniformUpdates_ = 0;
};

// Replaces the process-wide renderer, freeing the earlier one.
void SetRenderer(std::unique_ptr<TOGL> renderer);
// The process-wide renderer; an assertion when there is none.
TOGL& Renderer();

// --- Utility functions on the process-wide renderer ---

// Smallest power of two not below n, at least 2.
uint32_t OGL_NextPow2(uint32_t n);
// The bound texture's wrapping, filters and mipmap generation.
void OGL_SetTexParams(uint32_t target, int wrapS, int wrapT, bool generateMipmap, int magFilter, int minFilter);
// The bound texture clamped to its edges in both directions.
void OGL_SetTexClampToEdge(uint32_t target);
// Fills the rectangle with a colour of float channels.
void OGL_FillRectColorF(float x, float y, float w, float h, float r, float g, float b, float a);
// colour: red in bits 16..23, green 8..15, blue 0..7.
void OGL_FillRect(uint32_t colour, float x, float y, float w, float h);
// Binds the texture and draws its rectangle (tx, ty, tw x th in texture units) at (x, y)
// from the top, w x h.
void OGL_DrawTexRect(uint32_t texture, float x, float y, float w, float h, double tw, double th, double tx,
                     double ty);
// Texturing off and on for the quads that follow.
void OGL_TexturingOff();
void OGL_TexturingOn();
// Glyph drawing: distance-field or coverage.
void OGL_SetTextMode(bool distanceField);
// Marks the quads that follow as text (the program's first integer parameter).
void OGL_SetTextFlag(bool on);

}  // namespace graphics
