/*
 * Passes reads and load errors on to the graphics and log code, and writes whole files, deleting
 * the file and raising an error when the write fails.
 */
#include "map/view/file_io.h"

#include <string>

#include "foundation/errors.h"
#include "foundation/log_channels.h"
#include "graphics/layers/graphics_files.h"
#include "platform/files.h"

namespace map {

namespace {
constexpr int kGraphicsErrorChannel = 13;
}

std::optional<std::vector<uint8_t>> ReadDataFile(std::string_view name) { return graphics::ReadPictureFile(name); }

bool DataFileFound(std::string_view name) { return graphics::PictureFileExists(name); }

void WriteEngineFile(std::string_view file, const std::vector<uint8_t>& bytes) {
  platform::HostFile out;
  if (!out.Open(file, platform::HostFile::Mode::Create))
    throw foundation::EInOutError("Cannot create file \"" + std::string(file) + "\". " + out.Error());
  // Sync runs only after a successful write, and its failure counts as a failed write.
  const bool ok = out.Write(bytes.data(), bytes.size()) && out.Sync();
  // Closed before the deletion below, since some systems refuse to delete an open file.
  out.Close();
  if (!ok) {
    platform::DeleteFile(file);
    throw foundation::EInOutError("Cannot write file \"" + std::string(file) + "\".");
  }
}

void LogMapLoadError(std::string_view text) { foundation::WriteLog(kGraphicsErrorChannel, text); }

}  // namespace map
