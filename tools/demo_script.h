// The demo mission's script and the mission texts it speaks from: the text of
// the module Demo.src and of texts.txt, which make_demo_mission writes into the
// mission's folder.
#pragma once

#include <string>

namespace demo {

// The name of the demo mission's script module (its file is this + ".src").
inline constexpr const char* kDemoScriptModule = "Demo";

// The module's source text.
std::string DemoMissionScript();
// The mission texts (8-bit lines): the spoken lines, the objectives block and
// the defeat message the script names.
std::string DemoMissionTexts();

}  // namespace demo
