/*
 * Keeps the script tags in the machine's map and lists them for the debugger in ascending key
 * order.
 */
#include "DUZA/script_tags.h"

#include "foundation/pascal.h"
#include "DUZA/script_threads.h"

namespace duza {

void DuzaSetTag(int32_t key, int32_t value) { DuzaMachine.DuzaTags[key] = value; }

int32_t DuzaGetTag(int32_t key) {
  auto it = DuzaMachine.DuzaTags.find(key);
  // Looked up with find, because indexing the map would insert the missing key.
  return it == DuzaMachine.DuzaTags.end() ? 0 : it->second;
}

void DuzaClearTags() { DuzaMachine.DuzaTags.clear(); }

void DuzaListTags(std::vector<std::string>& list) {
  bool first = true;
  int32_t previous = 0;
  for (const auto& [key, value] : DuzaMachine.DuzaTags) {
    // Keys 1, 2, 5 give a break before 1 and before 5.
    if (first || key != previous + 1) list.push_back(" - ");
    std::string line = "Tag " + foundation::IntToStr(key) + " ";
    while (line.size() < 12) line += '.';
    list.push_back(line + " " + foundation::IntToStr(value));
    previous = key;
    first = false;
  }
  if (!first) list.push_back(" - ");
}

}  // namespace duza
