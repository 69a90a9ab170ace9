// TRegTree: one tree of text values in the settings registry, under
// "Software\Vesno\" + its sub-path in the current user's registry.
//
// Numbers and Booleans are stored as decimal text. Values of any length read
// back as written. Registry failures never raise: reads give the default and
// writes are lost.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class RegistryKey;
}

namespace foundation {

// One key of the registry tree and its named values, read and written as texts.
class TRegTree {
 public:
  // Opens the key subPath under the company's key; without it reads give fallbacks.
  explicit TRegTree(std::u16string_view subPath);
  ~TRegTree();
  TRegTree(const TRegTree&) = delete;
  TRegTree& operator=(const TRegTree&) = delete;

  const std::u16string& FullPath() const { return fullPath_; }
  const std::u16string& SubPath() const { return subPath_; }
  // The key could be opened (a registry exists for this user).
  bool IsOpen() const { return key_ != nullptr; }

  // 8-bit names and texts (through the code page); the text up to its first zero.
  std::string ReadString(std::string_view name, std::string_view fallback) const;
  void WriteString(std::string_view name, std::string_view value);  // Stores an 8-bit text.
  // A wide value, or the fallback.
  std::u16string ReadWideString(std::u16string_view name, std::u16string_view fallback) const;
  void WriteWideString(std::u16string_view name, std::u16string_view value);  // Stores a wide text.
  // True exactly when the text read is "1".
  bool ReadBool(std::string_view name, bool fallback) const;
  void WriteBool(std::string_view name, bool value);  // Stores "1" or "0".
  // A text that is no integer gives the fallback.
  int32_t ReadInteger(std::string_view name, int32_t fallback) const;
  void WriteInteger(std::string_view name, int32_t value);  // Stores the decimal text.

 private:
  std::unique_ptr<platform::RegistryKey> key_;
  std::u16string fullPath_;
  std::u16string subPath_;
};

// Replaces tree by a new tree over subPath.
void CreateRegTree(std::unique_ptr<TRegTree>& tree, std::u16string_view subPath);

// The registry trees' owner record: the game's and the editor's trees.
struct TRegistryTrees {
  // The main tree "Quelmark", created by the module initialisation, and the editor
  // tree "Editor", created by the engine start-up.
  std::unique_ptr<TRegTree> MainRegTree;
  std::unique_ptr<TRegTree> EditorRegTree;
};
extern TRegistryTrees RegistryTrees;

void InitRegistryTrees();
void DoneRegistryTrees();

}  // namespace foundation
