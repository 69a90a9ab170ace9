/*
 * Finds the bytes of a font file by name, first in the data chain and then on disk under the
 * program folder. OpenFontFile normalises and checks the name before either look-up, and
 * InstallFontFileOpener hooks it into the graphics module.
 */
#include "media/font_file_opener.h"

#include "foundation/archive/data_chain.h"
#include "foundation/hook_ledger.h"
#include "foundation/path_names.h"
#include "graphics/graphics_hooks.h"
#include "graphics/opengl/ogl_fonts.h"
#include "platform/host_files.h"
#include "platform/host_paths.h"

namespace media {

std::string FontOpenerName(std::string_view fileName) {
  std::string name;
  name.reserve(fileName.size());
  for (char c : fileName) {
    if (c == '/') c = '\\';
    // Runs after the slash is turned, so mixed pairs collapse too: "/fonts/\a.fnt" ends as
    // "fonts\a.fnt".
    if (c == '\\' && !name.empty() && name.back() == '\\') continue;
    name.push_back(c);
  }
  if (!name.empty() && name.front() == '\\') name.erase(0, 1);
  return name;
}

std::optional<std::vector<uint8_t>> OpenFontFile(std::string_view fileName) {
  const std::string name = FontOpenerName(fileName);
  // The check sees the normalised name, the same text that both look-ups use.
  if (!foundation::IsSafeDataName(name)) return std::nullopt;
  int64_t size = 0;
  if (foundation::PakBuffer data = foundation::DataReadFile(name, size); data && size >= 0) return std::move(*data);
  const std::string host = platform::ResolveEnginePath(platform::ProgramFolderEngine() + name);
  std::string bytes;
  if (!platform::HostFileExists(host) || !platform::ReadHostFile(host, bytes)) return std::nullopt;
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void InstallFontFileOpener() { foundation::SetHook(graphics::GraphicsHooks.font_file_opener, OpenFontFile); }

}  // namespace media
