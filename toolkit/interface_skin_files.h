// The definition files of an interface skin, as the interface start-up reads them.
//
// A skin is the parameters of ui.txt, the colours of UIColors.txt and, per
// nation, the picture sizes, templates and component looks. InterfaceSkinFiles
// gives every file as (data name, contents) for an archive or a folder of the
// data chain; the pictures a skin names are written by its maker.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/interface_parameters.h"
#include "toolkit/interface_templates.h"
#include "toolkit/ui_colours.h"

namespace toolkit {

struct TNationSkin {
  std::string nation;  // "Amer", "Rus", "Arab" or "Alien"
  std::vector<TUISizeEntry> sizes;
  std::vector<TUITemplate> templates;
  std::vector<TCompLook> looks;
};

struct TInterfaceSkin {
  std::vector<TUIParameterLines> parameters;
  std::array<TColorParam, 256> numbered{};
  std::vector<TNamedColour> named;
  std::vector<TNationSkin> nations;
};

using TDataFile = std::pair<std::string, std::string>;  // data name, contents

// Interface\ui.txt, Interface\UIColors.txt and per nation
// Interface\<nation>\edit\sizes.txt, Interface\UIDlg<nation>.txt and
// Interface\UIComp<nation>.txt.
std::vector<TDataFile> InterfaceSkinFiles(const TInterfaceSkin& skin);

// The least skin an engine start-up reads: no parameters, a zero colour table
// and the American nation's three files, empty.
std::vector<TDataFile> MinimalInterfaceFiles();

}  // namespace toolkit
