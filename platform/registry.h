// The settings registry: trees of named text values in the user's config folder,
// in place of the Windows registry's current-user hive.
//
// Layout: <root>/<key component>/.../.values, one file per key, where the root is
// $XDG_CONFIG_HOME/quel/registry/ (or ~/.config/quel/registry/). Key components and
// value names compare ignoring ASCII case. Components are stored folded to lower
// case and escaped (%XX for every byte outside a-z, 0-9, blank, '_', '-', '.', and
// for a leading '.'), so no name can reach outside the root and no component can
// collide with a key's own files. The .values file holds one line per value,
// name=value, both escaped; any length and any byte survive the round trip.
//
// A write creates the key's folders, takes an exclusive lock on the key's .lock
// file (the game and the editor share trees), reads the values, changes one and
// replaces the file atomically. Readers take no lock: they always see a whole file.
// Opening a key writes nothing; the folders appear with the first written value.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// The registry's host folder ending in '/'; empty when no config folder can be
// found. SetRegistryRoot (or the environment variable QUEL_REGISTRY_ROOT) puts
// another folder in its place, for tests; an empty text restores the default.
std::string RegistryRoot();
void SetRegistryRoot(std::string hostFolder);

// A key's .values file in memory: its values (name and value unescaped) in the
// file's order, lines without '=' skipped; and the file of a list of values.
// Formatting what was parsed and parsing it again gives the same list.
using RegistryValues = std::vector<std::pair<std::string, std::string>>;
RegistryValues ParseRegistryValues(std::string_view file);
std::string FormatRegistryValues(const RegistryValues& values);

class RegistryKey {
 public:
  // The key at path: components separated by '\', UTF-8; empty components are
  // skipped. The root is taken now.
  explicit RegistryKey(std::string_view path);

  // False when there is no root: every read then fails and every write is lost.
  bool Valid() const { return !folder_.empty(); }
  // The host folder of the key.
  const std::string& Folder() const { return folder_; }

  // The value's text (UTF-8); false when the key or the value does not exist.
  bool ReadValue(std::string_view name, std::string& value) const;
  // Stores the value, keeping the spelling of an existing name; false on failure.
  bool WriteValue(std::string_view name, std::string_view value);
  // Removes the value; true when it is gone afterwards.
  bool DeleteValue(std::string_view name);

 private:
  bool Change(std::string_view name, const std::string_view* value);

  std::string folder_;
};

}  // namespace platform
