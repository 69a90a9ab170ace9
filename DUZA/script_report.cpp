#include "DUZA/script_report.h"

namespace duza {

int32_t lastDuza = 0;

std::string CurrentScriptPositionText() { return std::string(); }

}  // namespace duza
