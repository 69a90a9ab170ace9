/*
 * Lists the files and folders that match wildcard masks, from disk or from a pak's directory, into
 * a TFileList. The list keeps its items in the order they were added, with an index by upper-case
 * name beside them, which lets listings of several sources be merged without regard to case. Names
 * pass a TMaska and then the include and exclude lists before they are added. A folder pak with
 * linked archives combines both sources, its loose files taking precedence.
 */
#include "foundation/archive/file_lists.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "foundation/archive/pak.h"
#include "foundation/archive/pak_paths.h"
#include "foundation/pascal.h"
#include "platform/files.h"

namespace foundation {

// --- TFileList ------------------------------------------------------------------

int TFileList::IndexOf(std::string_view name) const {
  auto it = index_.find(UpperCase(name));
  return it == index_.end() ? -1 : it->second;
}

void TFileList::Add(TFileInfo info) {
  // Taken before push_back, when size() is still the position the new item will get.
  index_.emplace(UpperCase(info.name), static_cast<int>(items_.size()));
  items_.push_back(std::move(info));
}

void TFileList::Replace(int index, TFileInfo info) {
  // at() throws for an index outside the list, -1 included, so a failed IndexOf must not be passed
  // on.
  TFileInfo& item = items_.at(static_cast<size_t>(index));
  const std::string oldKey = UpperCase(item.name);
  const std::string newKey = UpperCase(info.name);
  if (oldKey != newKey) {
    auto it = index_.find(oldKey);
    // With duplicate names the old key may point at another item; that entry has to stay.
    if (it != index_.end() && it->second == index) index_.erase(it);
    index_.emplace(newKey, index);
  }
  item = std::move(info);
}

// --- Masks ----------------------------------------------------------------------

namespace {

// The caller makes sure that at + segment.size() does not pass the end of name; there is no check
// here.
bool SegmentAt(std::string_view name, size_t at, std::string_view segment) {
  for (size_t i = 0; i < segment.size(); ++i) {
    if (segment[i] != '?' && segment[i] != name[at + i]) return false;
  }
  return true;
}

}  // namespace

// Returns the 1-based position where the mask's first text is found, or -1. Case counts, so TMaska
// raises both sides to upper case first. For "README.TXT", "*.TXT" gives 7, while "R*.TXT" gives 1
// because its prefix is tied to the start.
int MatchMask(std::string_view name, std::string_view mask) {
  if (mask.empty()) return -1;
  const size_t star = mask.find('*');
  const std::string_view prefix = mask.substr(0, star);
  size_t pos = 0;
  for (const char c : prefix) {
    if (pos >= name.size() || (c != '?' && c != name[pos])) return -1;
    ++pos;
  }
  // Without a star the whole name must be used up, and each '?' needs a character: "A?" does not
  // match "A".
  if (star == std::string_view::npos) return pos == name.size() ? 1 : -1;

  int start = 1;
  bool anchored = !prefix.empty();
  size_t at = star;
  while (true) {
    const size_t next = mask.find('*', at + 1);
    const std::string_view segment =
        mask.substr(at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
    size_t found = std::string_view::npos;
    // Takes the leftmost place at or after pos. An empty segment, as after a closing star, fits at
    // once, even at the name's end.
    for (size_t p = pos; p + segment.size() <= name.size(); ++p) {
      if (SegmentAt(name, p, segment)) {
        found = p;
        break;
      }
    }
    if (found == std::string_view::npos) return -1;
    if (!anchored) {
      start = static_cast<int>(found) + 1;
      anchored = true;
    }
    pos = found + segment.size();
    if (next == std::string_view::npos) break;
    at = next;
  }
  // Text after the last star must reach the end of the name: "*.TX" on "A.TXT" stops at 4 of 5
  // characters and fails.
  if (mask.back() != '*' && pos != name.size()) return -1;
  return start;
}

// "*.qmp;*.txt" gives two masks. An empty string or a closing semicolon gives an empty mask, which
// MatchMask rejects, so it adds no matches.
void TMaska::SetMasks(std::string_view masks) {
  masks_.clear();
  size_t from = 0;
  while (true) {
    const size_t semicolon = masks.find(';', from);
    masks_.push_back(UpperCase(masks.substr(from, semicolon == std::string_view::npos
                                                      ? std::string_view::npos
                                                      : semicolon - from)));
    if (semicolon == std::string_view::npos) break;
    from = semicolon + 1;
  }
}

bool TMaska::Matches(std::string_view name) const {
  std::string upper = UpperCase(name);
  // The added dot lets "*.*" match names without an extension: "README" is tested as "README.".
  if (upper.find('.') == std::string::npos) upper.push_back('.');
  for (const auto& mask : masks_) {
    if (MatchMask(upper, mask) != -1) return true;
  }
  return false;
}

bool SkipByLists(std::string_view name, const std::vector<std::string>* excludeList,
                 const std::vector<std::string>* includeList) {
  auto holds = [name](const std::vector<std::string>& list) {
    for (const auto& item : list) {
      if (SameText(item, name)) return true;
    }
    return false;
  };
  // An include list decides alone, and the exclude list is then ignored. An empty include list
  // skips every name; null lists skip none.
  if (includeList) return !holds(*includeList);
  return excludeList && holds(*excludeList);
}

// --- Listings -------------------------------------------------------------------

void FindFiles(std::string_view folder, std::string_view fileMask, std::string_view dirMask,
               const std::vector<std::string>* excludeList, const std::vector<std::string>* includeList,
               bool create, std::unique_ptr<TFileList>& list) {
  // Without create an existing list is extended, and names already in it are not looked for here.
  if (create || !list) list = std::make_unique<TFileList>();
  const auto entries = platform::ListFolder(AddBackslash(folder));
  auto info = [](const platform::FolderEntry& e) {
    // Sizes are held in 32 bits, so a 5 GiB file is listed with 4294967295.
    return TFileInfo{e.name, platform::DosDateTimeFromUnix(e.modified),
                     static_cast<uint32_t>(std::min<uint64_t>(e.size, UINT32_MAX))};
  };
  // Folders come before files, and an empty mask leaves out its kind altogether.
  if (!dirMask.empty()) {
    const TMaska folders(dirMask);
    for (const auto& e : entries) {
      if (e.isFolder && folders.Matches(e.name) && !SkipByLists(e.name, excludeList, includeList)) {
        list->Add(info(e));
      }
    }
  }
  if (!fileMask.empty()) {
    const TMaska files(fileMask);
    for (const auto& e : entries) {
      if (!e.isFolder && files.Matches(e.name) && !SkipByLists(e.name, excludeList, includeList)) {
        list->Add(info(e));
      }
    }
  }
}

void TPak::FindFiles(std::string_view folder, std::string_view fileMask, const NameList* excludeList,
                     const NameList* includeList, bool create, std::unique_ptr<TFileList>& list,
                     std::string_view dirMask) {
  std::unique_ptr<TFileList> plain;
  if (!isArchive) {
    const std::string full = IsAbsolutePath(folder) ? std::string(folder) : GetFullName(folder);
    // With nothing linked the disk listing is the whole answer. Otherwise it goes into a list of
    // its own and is merged after the archive members.
    if (linkedPaks.empty()) {
      foundation::FindFiles(full, fileMask, dirMask, excludeList, includeList, create, list);
      return;
    }
    foundation::FindFiles(full, fileMask, dirMask, excludeList, includeList, true, plain);
  }
  if (create || !list) list = std::make_unique<TFileList>();
  const TMaska masks(fileMask);
  std::set<std::string, PakNameLess> subFolders;
  // The closing backslash keeps "Texts" from also taking in members of a folder such as "Texts2".
  const std::string base = AddBackslash(folder);
  for (const auto& [key, entry] : directory) {
    if (!StartsWithText(base, entry->name)) continue;
    const std::string rest = entry->name.substr(base.size());
    if (rest.empty()) continue;
    const size_t backslash = rest.find('\\');
    // A deeper member only shows that a subfolder exists: for "Texts", the entry
    // "Texts\#GER\Texts.bin" yields "#GER". The set keeps each such name once.
    if (backslash != std::string::npos) {
      // The IndexOf test below keeps an item that is already listed, so in a chain the earlier
      // pak's entry stays.
      subFolders.insert(rest.substr(0, backslash));
    } else if (masks.Matches(rest) && list->IndexOf(rest) < 0 &&
               !SkipByLists(rest, excludeList, includeList)) {
      list->Add(TFileInfo{rest, entry->time, entry->storedSize});
    }
  }
  if (!dirMask.empty()) {
    const TMaska folders(dirMask);
    for (const auto& name : subFolders) {
      if (folders.Matches(name) && list->IndexOf(name) < 0 && !SkipByLists(name, excludeList, includeList)) {
        // These folders are derived from member paths and have no entry of their own, hence time
        // and size 0.
        list->Add(TFileInfo{name, 0, 0});
      }
    }
  }
  // Plain files win over archive members in the listing.
  if (plain) {
    for (const auto& item : plain->Items()) {
      // Replace keeps the item's place in the list and changes only its data.
      const int index = list->IndexOf(item.name);
      if (index < 0) list->Add(item);
      else list->Replace(index, item);
    }
  }
}

}  // namespace foundation
