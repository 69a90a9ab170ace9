/*
 * Wraps a framebuffer object and its colour texture as a temporary drawing target. The constructor
 * chooses core or EXT entry points once, and later calls keep to that choice. Begin binds the
 * framebuffer and registers the buffer with the renderer, which then reports the buffer's size;
 * End undoes both. On a buffer that is not valid, Begin and End do nothing.
 */
#include "graphics/opengl/ogl_pbuffer.h"

#include <epoxy/gl.h>

#include "graphics/opengl/ogl_renderer.h"

namespace graphics {

namespace {

// Framebuffer objects come with OpenGL 3.0 or ARB_framebuffer_object (same entry
// points), or on older drivers with EXT_framebuffer_object.
enum class FboApi { None, Core, Ext };

FboApi AvailableFboApi() {
  // The version comes as major times ten plus minor, so 30 means 3.0. Core wins when both kinds
  // are present.
  if (epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_ARB_framebuffer_object")) return FboApi::Core;
  if (epoxy_has_gl_extension("GL_EXT_framebuffer_object")) return FboApi::Ext;
  return FboApi::None;
}

void BindFramebuffer(bool ext, GLuint name) {
  if (ext)
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, name);
  else
    glBindFramebuffer(GL_FRAMEBUFFER, name);
}

}  // namespace

TOGL_PBuffer::TOGL_PBuffer(int width, int height) {
  this->width = width;
  this->height = height;
  const FboApi api = AvailableFboApi();
  // Leaves before any object is made, so both names stay 0 and the destructor has nothing to
  // delete.
  if (api == FboApi::None || width < 1 || height < 1) return;
  extFunctions_ = api == FboApi::Ext;

  // The caller's texture binding is saved and put back, so making a buffer does not disturb
  // drawing state.
  GLint previousTexture = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  texture_ = texture;
  glBindTexture(GL_TEXTURE_2D, texture_);
  OGL_SetTexClampToEdge(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
  // Only level 0 exists; the default minifying filter expects mipmaps and would leave the texture
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));

  GLuint fbo = 0;
  GLenum status = 0;
  if (extFunctions_) {
    glGenFramebuffersEXT(1, &fbo);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture_, 0);
    status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
  } else {
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  }
  framebuffer_ = fbo;
  BindFramebuffer(extFunctions_, 0);
  valid_ = status == GL_FRAMEBUFFER_COMPLETE;
}

TOGL_PBuffer::~TOGL_PBuffer() {
  // A buffer destroyed while it is the target would leave the renderer with a dangling pointer.
  if (DisplayState.OGL && DisplayState.OGL->pbuffer == this) End();
  if (framebuffer_ != 0) {
    GLuint fbo = framebuffer_;
    if (extFunctions_)
      glDeleteFramebuffersEXT(1, &fbo);
    else
      glDeleteFramebuffers(1, &fbo);
  }
  if (texture_ != 0) {
    GLuint texture = texture_;
    glDeleteTextures(1, &texture);
  }
}

void TOGL_PBuffer::Begin() {
  if (!valid_) return;
  BindFramebuffer(extFunctions_, framebuffer_);
  glViewport(0, 0, width, height);
  // The buffer clears to black whatever the window's clear colour is.
  glGetFloatv(GL_COLOR_CLEAR_VALUE, savedClear_);
  glClearColor(0, 0, 0, 1);
  // The framebuffer and viewport have to be set by now, since this clears whatever is bound. It
  // also empties the matrix stack and resets the model matrix.
  Renderer().BeginFrame(kClearColor | kClearDepth);
  glClearColor(savedClear_[0], savedClear_[1], savedClear_[2], savedClear_[3]);
  Renderer().pbuffer = this;
}

void TOGL_PBuffer::End() {
  if (!valid_) return;
  BindFramebuffer(extFunctions_, 0);
  TOGL& r = Renderer();
  r.pbuffer = nullptr;
  // Reads the renderer's own fields, which hold the window's size.
  glViewport(0, 0, r.width, r.height);
}

bool TOGL_PBuffer::IsLost() const {
  // A buffer that never worked does not count as lost, so it is not rebuilt over and over.
  if (!valid_) return false;
  if (extFunctions_ ? glIsFramebufferEXT(framebuffer_) == GL_FALSE : glIsFramebuffer(framebuffer_) == GL_FALSE)
    return true;
  return glIsTexture(texture_) == GL_FALSE;
}

void TOGL_PBuffer::RecreateIfLost(std::unique_ptr<TOGL_PBuffer>& pbuffer) {
  if (!pbuffer || !pbuffer->valid() || !pbuffer->IsLost()) return;
  const int w = pbuffer->width;
  const int h = pbuffer->height;
  // The old objects go before the new ones are made. The replacement may turn out not valid, so
  // callers have to check again.
  pbuffer.reset();
  pbuffer = std::make_unique<TOGL_PBuffer>(w, h);
}

}  // namespace graphics
