/*
 * Reads and writes named settings as UTF-8 text under one registry key. The 8-bit, Boolean and
 * integer methods pass through the wide ones, which alone read or write the key's values and catch
 * the exceptions. A null key_ marks a tree that is not open: reads then return the fallback and
 * writes do nothing. InitRegistryTrees makes the main tree, and DoneRegistryTrees releases both.
 */
#include "foundation/reg_tree.h"

#include "foundation/errors.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "platform/registry.h"

namespace foundation {

TRegistryTrees RegistryTrees;

namespace {

// Cuts at the first zero character, so a value stored with a trailing zero still equals "1" in
// ReadBool.
std::u16string UpToZero(std::u16string text) {
  const size_t zero = text.find(u'\0');
  if (zero != std::u16string::npos) text.resize(zero);
  return text;
}

}  // namespace

TRegTree::TRegTree(std::u16string_view subPath)
    : fullPath_(u"Software\\Vesno\\" + std::u16string(subPath)), subPath_(subPath) {
  try {
    auto key = std::make_unique<platform::RegistryKey>(WideToUtf8(fullPath_));
    // An invalid key is dropped here, so a failure without an exception also leaves key_ null.
    if (key->Valid()) key_ = std::move(key);
  } catch (...) {
    // Without its key the tree reads its fallbacks and writes nothing.
    WriteLog(4, "Registry tree " + WideToUtf8(fullPath_) + " not opened: " + CurrentExceptionMessage());
  }
}

// Defined here because deleting key_ needs the complete RegistryKey, which the header only
// declares.
TRegTree::~TRegTree() = default;

std::string TRegTree::ReadString(std::string_view name, std::string_view fallback) const {
  return WideToAnsi(ReadWideString(AnsiToWide(name), AnsiToWide(fallback)));
}

std::u16string TRegTree::ReadWideString(std::u16string_view name, std::u16string_view fallback) const {
  try {
    std::string value;
    if (key_ && key_->ReadValue(WideToUtf8(name), value)) return UpToZero(Utf8ToWide(value));
  } catch (...) {
    WriteLog(4, "Registry value " + WideToUtf8(name) + " not read: " + CurrentExceptionMessage());
  }
  return std::u16string(fallback);
}

void TRegTree::WriteString(std::string_view name, std::string_view value) {
  WriteWideString(AnsiToWide(name), AnsiToWide(value));
}

void TRegTree::WriteWideString(std::u16string_view name, std::u16string_view value) {
  try {
    if (key_) key_->WriteValue(WideToUtf8(name), WideToUtf8(value));
  } catch (...) {
    WriteLog(4, "Registry value " + WideToUtf8(name) + " not written: " + CurrentExceptionMessage());
  }
}

bool TRegTree::ReadBool(std::string_view name, bool fallback) const {
  // A stored text such as "yes" or "" gives false even when fallback is true.
  return ReadString(name, fallback ? "1" : "0") == "1";
}

void TRegTree::WriteBool(std::string_view name, bool value) { WriteString(name, value ? "1" : "0"); }

int32_t TRegTree::ReadInteger(std::string_view name, int32_t fallback) const {
  // A missing value comes back as the fallback's own text and parses to the same number.
  return StrToIntDef(ReadString(name, IntToStr(fallback)), fallback);
}

void TRegTree::WriteInteger(std::string_view name, int32_t value) { WriteString(name, IntToStr(value)); }

void CreateRegTree(std::unique_ptr<TRegTree>& tree, std::u16string_view subPath) {
  tree = std::make_unique<TRegTree>(subPath);
}

void InitRegistryTrees() {
  CreateRegTree(RegistryTrees.MainRegTree, u"Quelmark");
  RegistryTrees.EditorRegTree.reset();
}

void DoneRegistryTrees() {
  RegistryTrees.EditorRegTree.reset();
  RegistryTrees.MainRegTree.reset();
}

}  // namespace foundation
