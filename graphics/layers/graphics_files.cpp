/*
 * Fetches graphics data files by name, giving GraphicsHooks.picture_file_reader precedence over
 * the data access chain.
 */
#include "graphics/layers/graphics_files.h"

#include "foundation/archive/data_chain.h"
#include "graphics/graphics_hooks.h"

namespace graphics {

std::optional<std::vector<uint8_t>> ReadPictureFile(std::string_view name) {
  if (GraphicsHooks.picture_file_reader) return GraphicsHooks.picture_file_reader(name);
  int64_t size = 0;
  return foundation::DataReadFile(name, size);
}

bool PictureFileExists(std::string_view name) {
  // Under the hook, existence means a successful read: the content is fetched whole and then
  // discarded.
  if (GraphicsHooks.picture_file_reader) return GraphicsHooks.picture_file_reader(name).has_value();
  return foundation::DataFileExists(name, false);
}

}  // namespace graphics
