// GLSL shader pairs: loading with includes, compiling, linking, uniforms.
//
// A program named N is the vertex shader N.vglsl and the fragment shader N.fglsl,
// read as text through the data access chain (data names with '\' separators).
// A line that starts, after blanks, with the byte $A3 and the word "include" is
// replaced by the text of the named file from the same folder. Include names are
// plain file names and includes nest at most kMaxShaderIncludeDepth deep, so a
// file that includes itself is an error instead of an endless expansion.
// Compile and link errors are collected into one text shown in a "Shader Error"
// box; the program then stays unusable and drawing goes on without it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace graphics {

inline constexpr int kMaxShaderIncludeDepth = 8;

// Reads a shader file by data name through GraphicsHooks.shader_file_reader or
// the data access chain; nullopt when it does not exist.
std::optional<std::string> ReadShaderFile(const std::string& name);

// Expands the include lines of a shader text; folder is the data folder of the
// file being loaded (with its trailing '\', or empty). Returns false with the
// reason in error when an include is missing, not a plain name, or nested too deep.
bool ExpandShaderIncludes(std::string& text, const std::string& folder, std::string& error);

// Shows a renderer or shader problem in an error box ("Error", "Shader Error").
void ShowGLMessage(std::string_view caption, std::string_view text);

// One vertex or fragment shader: its source, its compile and its error log.
class TGLSL_Shader {
 public:
  // The stage the shader belongs to.
  enum Kind : uint8_t { Vertex = 0, Fragment = 1 };
  // A shader of the kind, not compiled yet.
  explicit TGLSL_Shader(Kind kind);
  ~TGLSL_Shader();
  TGLSL_Shader(const TGLSL_Shader&) = delete;
  TGLSL_Shader& operator=(const TGLSL_Shader&) = delete;

  // Takes the file's text (includes expanded) as the source and compiles it.
  // False when the file is missing, an include fails or the compile fails; the
  // error log then says why.
  bool Load(const std::string& fileName);
  // The same with the file's text already read.
  bool LoadText(const std::string& fileName, std::string text);
  // Compiles the given source text.
  bool Compile(const std::string& source);
  // Forgets the shader object without an OpenGL call (its context is gone).
  void Abandon() { name_ = -1; }

  // Its kind, OpenGL name (-1 until it compiles), file name, source and error log.
  Kind kind() const { return kind_; }
  int32_t name() const { return name_; }
  const std::string& fileName() const { return fileName_; }
  const std::string& source() const { return source_; }
  const std::string& errorLog() const { return errorLog_; }

 private:
  Kind kind_;
  int32_t name_ = -1;
  std::string source_;
  std::string fileName_;
  std::string errorLog_;
};

// A linked pair of shaders with its matrix and sampler uniforms.
class TGLSL_Program {
 public:
  // Either shader may be given (the program takes it over); missing ones are made.
  TGLSL_Program(std::unique_ptr<TGLSL_Shader> vertex = nullptr, std::unique_ptr<TGLSL_Shader> fragment = nullptr);
  ~TGLSL_Program();
  TGLSL_Program(const TGLSL_Program&) = delete;
  TGLSL_Program& operator=(const TGLSL_Program&) = delete;

  // Loads name.vglsl and name.fglsl (an extension of name is dropped), links and
  // looks up the matrices; false with errorText() set (and shown) on failure.
  bool Load(const std::string& name);
  // glUseProgram and the sampler binding: tex0, tex1, ... to units 0, 1, ...
  void Use();
  // Loads the three 4x4 matrices (column-major) into the uniforms that exist.
  void SetMatrices(const float* projection, const float* view, const float* model);
  // Forgets the program and its shaders without OpenGL calls (their context is gone).
  void Abandon();

  // Whether it linked, its OpenGL name, a uniform's location (-1 when absent), the error text,
  // the samplers and the two shaders.
  bool linked() const { return linked_; }
  int32_t name() const { return name_; }
  int32_t UniformLocation(const char* uniform) const;
  const std::string& errorText() const { return errorText_; }
  int samplerCount() const { return samplerCount_; }
  const std::array<int32_t, 32>& samplerLocations() const { return samplers_; }
  TGLSL_Shader& vertexShader() { return *vertex_; }
  TGLSL_Shader& fragmentShader() { return *fragment_; }

 private:
  void Fail(std::string text);

  std::unique_ptr<TGLSL_Shader> vertex_;
  std::unique_ptr<TGLSL_Shader> fragment_;
  int32_t name_ = -1;
  bool linked_ = false;
  int32_t modelLoc_ = -1, viewLoc_ = -1, projLoc_ = -1;
  std::string errorText_;
  std::array<int32_t, 32> samplers_{};
  int samplerCount_ = -1;
};

}  // namespace graphics
