// The SAIL menu's generated script texts, inserted at the caret of the script
// editor's page: the buildings, the characters, the resource sources and the
// base positions of the map, in the mission script language's list syntax.
// Objects come in object-table order; side 0 takes every side. Lines end with
// a carriage return, as the script editor's pages do.
#pragma once

#include <cstdint>
#include <string>

namespace editor {

// "&List of Buildings": "col,row,dir { index: placed|hidden Side Type[, name][, APE !!!] }".
std::string BuildingsListText(int32_t side);
// "List of C&haracters": one list entry per person outside vehicles and buildings.
std::string CharactersListText();
// "List of S&ources": "col,row { OIL }" or "{ SIBERITE }".
std::string SourcesListText();
// "&Base Positions": the twelve position lists of the side's buildings by kind.
std::string BasePositionsText(int32_t side);

}  // namespace editor
