// The exchange loaded from its module on first use. A module that cannot be
// loaded fails that mail as a connection failure and is tried again on the
// next one.
#include "platform/mail/smtptransport.h"

#include "platform/moduleentry.h"

SmtpSendFunction smtpTransport(QString* error)
{
    static ModuleEntry entry(kSmtpModule, kSmtpModuleEntry);
    std::string reason;
    void* const address = entry.address(&reason);
    if (address == nullptr) {
        *error = QStringLiteral("mail module: %1").arg(QString::fromLocal8Bit(reason.c_str()));
    }
    return reinterpret_cast<SmtpSendFunction>(address);
}
