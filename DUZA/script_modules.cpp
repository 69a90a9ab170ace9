#include "DUZA/script_modules.h"

namespace duza {

TScriptModuleLists ScriptModuleLists;

}  // namespace duza
