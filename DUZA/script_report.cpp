#include "DUZA/script_report.h"

#include "foundation/error_report.h"

namespace duza {

int32_t lastDuza = 0;

std::string CurrentScriptPositionText() { return std::string(); }

void InitScriptReport() {
  foundation::ErrorReportScriptHook = [] { return foundation::TScriptReport{lastDuza, CurrentScriptPositionText()}; };
}

void DoneScriptReport() { foundation::ErrorReportScriptHook = nullptr; }

}  // namespace duza
