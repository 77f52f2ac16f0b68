// The exchange loaded from its module on first use. A module that cannot be
// loaded fails that request and is tried again on the next one.
#include "platform/http/httptransport.h"

#include "platform/moduleentry.h"

HttpPerformFunction httpTransport(QByteArray* error)
{
    static ModuleEntry entry(kHttpModule, kHttpModuleEntry);
    std::string reason;
    void* const address = entry.address(&reason);
    if (address == nullptr) {
        *error = QByteArray("HTTP module: ") + reason.c_str();
    }
    return reinterpret_cast<HttpPerformFunction>(address);
}
