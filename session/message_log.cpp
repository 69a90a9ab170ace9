#include "session/message_log.h"

namespace session {

TMessageLogState MessageLog;

void ClearMessageLog() { MessageLog.entries.clear(); }

}  // namespace session
