/*
 * Turns shader source text into a linked OpenGL program ready for drawing. Text goes from the
 * reader through a recursive include expansion into compiling; a program then links its two stages
 * and looks up the uniforms. Failures travel as text: the helpers return false with a reason, a
 * shader keeps it in its log, and the program joins both logs into one message. A name above 0 is
 * the shared sign that an OpenGL object exists. When the context is lost, Abandon must run before
 * the destructors, which otherwise call OpenGL.
 */
#include "graphics/opengl/glsl_program.h"

#include <epoxy/gl.h>

#include <vector>

#include "foundation/archive/data_chain.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "graphics/graphics_hooks.h"
#include "platform/message_box.h"

namespace graphics {

namespace {

std::optional<std::string> ReadFromDataChain(const std::string& name) {
  foundation::PakBuffer data = foundation::DataLoadFile(name);
  if (!data) return std::nullopt;
  return std::string(data->begin(), data->end());
}

// Drops the line ends, both "\n" and "\r\n", and keeps empty lines inside the text: "a\r\n\nb\n"
// gives "a", "" and "b".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  // As a string list reads text: a line break at the very end starts no new line.
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line break runs to the end of the text; start then passes the size and
    // the loop ends.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// The file name of an include line, or nullopt when the line is none.
std::optional<std::string> IncludeName(const std::string& line) {
  // The whole line is lowered, not just the keyword, so the file name handed back is in lower case
  // too.
  const std::string lowered = foundation::LowerCase(foundation::TrimLeft(line));
  // 8 is the marker byte plus the seven letters of the keyword. A keyword with nothing after it
  // still counts as an include, with an empty name, and does not pass into the shader as text.
  if (lowered.size() < 8 || lowered.compare(0, 8, "\xA3include") != 0) return std::nullopt;
  // One separator after the keyword, then the name.
  return foundation::Trim(lowered.size() > 9 ? std::string_view(lowered).substr(9) : std::string_view());
}

// Appends the text to out line by line and descends into an include at the spot where it stands,
// so the order of the source is kept. The first failure stops every level; out then holds a
// partial text that the caller must drop.
bool ExpandLevel(const std::string& text, const std::string& folder, int depth, std::string& out,
                 std::string& error) {
  for (const std::string& line : SplitLines(text)) {
    const std::optional<std::string> name = IncludeName(line);
    if (!name) {
      out += line;
      out += '\n';
      continue;
    }
    if (!foundation::IsPlainComponent(*name)) {
      error = "Shader include is not a plain file name: \"" + *name + "\"";
      return false;
    }
    // The loaded file is depth 0, so files down to depth 8 are read and an include line inside one
    // at depth 8 fails. This is what ends a file that includes itself.
    if (depth >= kMaxShaderIncludeDepth) {
      error = "Shader includes nested too deep at \"" + *name + "\"";
      return false;
    }
    const std::optional<std::string> included = ReadShaderFile(folder + *name);
    if (!included) {
      error = "Shader include not found: " + folder + *name;
      return false;
    }
    if (!ExpandLevel(*included, folder, depth + 1, out, error)) return false;
  }
  return true;
}

// The reported length counts the closing zero character while the count written does not, so the
// string is made at full length and then cut to what was written.
std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  if (length <= 0) return "";
  std::string log(static_cast<size_t>(length), '\0');
  GLsizei got = 0;
  if (program)
    glGetProgramInfoLog(object, length, &got, log.data());
  else
    glGetShaderInfoLog(object, length, &got, log.data());
  log.resize(static_cast<size_t>(std::max(0, got)));
  return log;
}

}  // namespace

// A set hook replaces the data chain entirely: when it finds nothing, the chain is not tried.
std::optional<std::string> ReadShaderFile(const std::string& name) {
  return GraphicsHooks.shader_file_reader ? GraphicsHooks.shader_file_reader(name) : ReadFromDataChain(name);
}

// Works into a separate string, so text is unchanged on failure. On success every line ends in a
// plain '\n', whatever the file used.
bool ExpandShaderIncludes(std::string& text, const std::string& folder, std::string& error) {
  std::string out;
  if (!ExpandLevel(text, folder, 0, out, error)) return false;
  text = std::move(out);
  return true;
}

void ShowGLMessage(std::string_view caption, std::string_view text) {
  platform::MessageBoxRequest box;
  box.caption = std::string(caption);
  box.text = std::string(text);
  box.icon = platform::MessageBoxIcon::Error;
  platform::ShowMessageBox(box);
}

// --- TGLSL_Shader ---

TGLSL_Shader::TGLSL_Shader(Kind kind) : kind_(kind) {
  // The object is made here, before there is any source, so a context must be current. OpenGL
  // returns 0 on failure and Abandon sets -1, hence the tests for a name above 0.
  name_ = static_cast<int32_t>(glCreateShader(kind == Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER));
}

TGLSL_Shader::~TGLSL_Shader() {
  if (name_ > 0) glDeleteShader(static_cast<GLuint>(name_));
}

bool TGLSL_Shader::Load(const std::string& fileName) {
  fileName_ = fileName;
  std::optional<std::string> text = ReadShaderFile(fileName);
  if (!text) {
    errorLog_ = "File not found: " + fileName;
    return false;
  }
  return LoadText(fileName, std::move(*text));
}

bool TGLSL_Shader::LoadText(const std::string& fileName, std::string text) {
  fileName_ = fileName;
  // Includes are looked up beside the file itself. A failed expansion leaves its reason in the log
  // and skips the compile, so the log is what tells the program that this stage failed.
  if (!ExpandShaderIncludes(text, foundation::ExtractFilePath(fileName), errorLog_)) return false;
  return Compile(text);
}

bool TGLSL_Shader::Compile(const std::string& source) {
  source_ = source;
  if (name_ <= 0) {
    errorLog_ = "No shader object";
    return false;
  }
  const GLuint shader = static_cast<GLuint>(name_);
  const GLchar* text = source_.c_str();
  const GLint length = static_cast<GLint>(source_.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) {
    // Warnings of a successful compile are dropped on purpose of the log's meaning:
    // TGLSL_Program::Load takes any text in it as a failure.
    errorLog_.clear();
    return true;
  }
  errorLog_ = InfoLog(shader, false);
  // A driver may give no log for a failed compile; without this text the failure would look like
  // success to the program.
  if (errorLog_.empty()) errorLog_ = "compile failed";
  return false;
}

// --- TGLSL_Program ---

TGLSL_Program::TGLSL_Program(std::unique_ptr<TGLSL_Shader> vertex, std::unique_ptr<TGLSL_Shader> fragment)
    : vertex_(vertex ? std::move(vertex) : std::make_unique<TGLSL_Shader>(TGLSL_Shader::Vertex)),
      fragment_(fragment ? std::move(fragment) : std::make_unique<TGLSL_Shader>(TGLSL_Shader::Fragment)) {
  name_ = static_cast<int32_t>(glCreateProgram());
  if (name_ > 0) {
    // Attached once for the program's life; a later Load compiles into the same shader objects and
    // links again.
    if (vertex_->name() > 0) glAttachShader(static_cast<GLuint>(name_), static_cast<GLuint>(vertex_->name()));
    if (fragment_->name() > 0) glAttachShader(static_cast<GLuint>(name_), static_cast<GLuint>(fragment_->name()));
  }
  samplers_.fill(-1);
}

TGLSL_Program::~TGLSL_Program() {
  if (name_ > 0) {
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    // OpenGL only marks a program for deletion while it is in use, so it is unbound first to be
    // freed at once.
    if (current == name_) glUseProgram(0);
    glDeleteProgram(static_cast<GLuint>(name_));
  }
  // The shaders are deleted by their own destructors (after the program, so they
  // are detached with it).
}

void TGLSL_Program::Fail(std::string text) {
  errorText_ = std::move(text);
  linked_ = false;
  ShowGLMessage("Shader Error", errorText_);
}

// Reads both files before touching either shader, then compiles, links and prepares the uniforms.
// Each failure goes through Fail, which shows the box and leaves the program unlinked.
bool TGLSL_Program::Load(const std::string& name) {
  linked_ = false;
  errorText_.clear();
  const std::string base = foundation::ChangeFileExt(name, "");
  const std::string vsName = base + ".vglsl";
  const std::string fsName = base + ".fglsl";
  std::optional<std::string> vsText = ReadShaderFile(vsName);
  std::optional<std::string> fsText = ReadShaderFile(fsName);
  if (!vsText || !fsText) {
    Fail("Shader(s) do not exist. \r" + vsName + "\r" + fsName);
    return false;
  }
  // The results are ignored here because the logs are checked after linking, so that errors of
  // both stages appear in one message.
  vertex_->LoadText(vsName, std::move(*vsText));
  fragment_->LoadText(fsName, std::move(*fsText));
  if (name_ <= 0) {
    Fail("Program: no program object");
    return false;
  }
  const GLuint program = static_cast<GLuint>(name_);
  // The quad vertex layout: position at location 0, texture coordinate at 1.
  glBindAttribLocation(program, 0, "v");
  // Attribute locations take effect only at the next link, so both bindings must come before
  // glLinkProgram.
  glBindAttribLocation(program, 1, "t1");
  glLinkProgram(program);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  std::string text;
  if (!vertex_->errorLog().empty())
    text += "VS (" + foundation::ExtractFileName(vsName) + "):" + "\r" + vertex_->errorLog() + "\r";
  if (!fragment_->errorLog().empty())
    text += "FS (" + foundation::ExtractFileName(fsName) + "):" + "\r" + fragment_->errorLog() + "\r";
  // The link log is used only when both stages compiled, since a broken stage already explains a
  // failed link.
  if (text.empty() && ok != GL_TRUE) text = "Program: " + InfoLog(program, true);
  if (!text.empty()) {
    Fail(std::move(text));
    return false;
  }
  // Must be set before Use, which binds no program while this is false; SetMatrices below writes
  // to the program in use.
  linked_ = true;
  Use();
  modelLoc_ = glGetUniformLocation(program, "ModelMatrix");
  viewLoc_ = glGetUniformLocation(program, "ViewMatrix");
  projLoc_ = glGetUniformLocation(program, "ProjMatrix");
  static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  SetMatrices(kIdentity, kIdentity, kIdentity);
  glUseProgram(0);
  return true;
}

void TGLSL_Program::Use() {
  if (!linked_) {
    glUseProgram(0);
    return;
  }
  const GLuint program = static_cast<GLuint>(name_);
  glUseProgram(program);
  if (samplerCount_ < 0) {
    samplerCount_ = 0;
    for (int i = 0; i < 32; ++i) {
      const std::string sampler = "tex" + std::to_string(i);
      const GLint loc = glGetUniformLocation(program, sampler.c_str());
      // Numbering must have no gap: with tex0, tex1 and tex3 the count stays 2 and tex3 is not
      // assigned a unit.
      if (loc < 0) break;
      samplers_[static_cast<size_t>(i)] = loc;
      samplerCount_ = i + 1;
    }
  }
  for (int i = 0; i < samplerCount_; ++i) glUniform1i(samplers_[static_cast<size_t>(i)], i);
}

// The program must be in use, as the values go to the current one. A location of -1 marks a matrix
// the shaders don't use, which is skipped.
void TGLSL_Program::SetMatrices(const float* projection, const float* view, const float* model) {
  if (projLoc_ != -1) glUniformMatrix4fv(projLoc_, 1, GL_FALSE, projection);
  if (viewLoc_ != -1) glUniformMatrix4fv(viewLoc_, 1, GL_FALSE, view);
  if (modelLoc_ != -1) glUniformMatrix4fv(modelLoc_, 1, GL_FALSE, model);
}

// With the names at -1 the destructors skip their delete calls, which would otherwise reach a
// context that does not own these objects.
void TGLSL_Program::Abandon() {
  name_ = -1;
  linked_ = false;
  vertex_->Abandon();
  fragment_->Abandon();
}

int32_t TGLSL_Program::UniformLocation(const char* uniform) const {
  if (!linked_) return -1;
  return glGetUniformLocation(static_cast<GLuint>(name_), uniform);
}

}  // namespace graphics
