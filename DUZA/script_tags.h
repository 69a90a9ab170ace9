// The tag map: integer tags that scripts set and read (SetTag, GetTag), kept
// sorted by key with unique keys; a missing key reads 0.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace duza {

void DuzaSetTag(int32_t key, int32_t value);  // Stores value under the key.
int32_t DuzaGetTag(int32_t key);              // The value of the key, 0 when unset.
void DuzaClearTags();                         // Forgets every tag.
// The debugger's lines: "Tag <key> ..... <value>", " - " before every break in
// the keys and after the last entry.
void DuzaListTags(std::vector<std::string>& list);

}  // namespace duza
