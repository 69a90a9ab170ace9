// Listings of folders and of archive members, filtered by wildcard masks.
//
// Masks use '*' (any run) and '?' (any one character) and are compared in upper
// case; several masks are separated by ';'. A name without a dot gets one
// appended before matching, so "*.*" also takes names without extension.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// A file's name, time and size in a list.
struct TFileInfo {
  std::string name;
  uint32_t time = 0;  // DOS date-time
  uint32_t size = 0;
};

// Files in order, found by name without regard to case.
class TFileList {
 public:
  // The item at index.
  const TFileInfo& Get(int index) const { return items_.at(static_cast<size_t>(index)); }
  // Items in the list.
  int Count() const { return static_cast<int>(items_.size()); }
  // All items in order.
  const std::vector<TFileInfo>& Items() const { return items_; }
  // The index of a name, compared without case; -1 when absent.
  int IndexOf(std::string_view name) const;
  // Appends an item.
  void Add(TFileInfo info);
  // Overwrites the item at index (name, time and size).
  void Replace(int index, TFileInfo info);

 private:
  std::vector<TFileInfo> items_;
  std::map<std::string, int> index_;  // upper-case name -> first index
};

// File masks ("*.txt;a?.*"), matched without regard to case.
class TMaska {
 public:
  TMaska() = default;
  // The masks of a ";"-separated list.
  explicit TMaska(std::string_view masks) { SetMasks(masks); }
  // Takes the masks of a ";"-separated list.
  void SetMasks(std::string_view masks);
  // Whether a mask matches the name.
  bool Matches(std::string_view name) const;
  const std::vector<std::string>& Masks() const { return masks_; }

 private:
  std::vector<std::string> masks_;
};

// The 1-based position where the mask's match in name began (1 for a match
// anchored at the start), or -1 when it does not match. Case-sensitive.
int MatchMask(std::string_view name, std::string_view mask);

// True when the lists leave the name out: with an include list, every name not
// in it; else every name in the exclude list (compared without case).
bool SkipByLists(std::string_view name, const std::vector<std::string>* excludeList,
                 const std::vector<std::string>* includeList);

// Lists a plain folder: its sub-folders matching dirMask first, then its files
// matching fileMask. create makes a new list in `list`; otherwise the items are
// appended to the list given.
void FindFiles(std::string_view folder, std::string_view fileMask, std::string_view dirMask,
               const std::vector<std::string>* excludeList, const std::vector<std::string>* includeList,
               bool create, std::unique_ptr<TFileList>& list);

}  // namespace foundation
