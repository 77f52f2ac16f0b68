// The exchange loaded from its module on first use. A module that cannot be
// loaded fails that mail as a connection failure and is tried again on the
// next one.
#include "platform/mail/smtptransport.h"

#include <dlfcn.h>

#include <mutex>

SmtpSendFunction smtpTransport(QString* error)
{
    static std::mutex lock;
    static SmtpSendFunction send = nullptr;
    const std::lock_guard<std::mutex> guard(lock);
    if (send != nullptr) {
        return send;
    }
    // Kept loaded for the rest of the process: libcurl's global state
    // outlives each mail.
    void* module = ::dlopen(kSmtpModule, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        *error = QStringLiteral("mail module: %1").arg(QString::fromLocal8Bit(::dlerror()));
        return nullptr;
    }
    send = reinterpret_cast<SmtpSendFunction>(::dlsym(module, kSmtpModuleEntry));
    if (send == nullptr) {
        *error = QStringLiteral("mail module: no %1").arg(QString::fromLatin1(kSmtpModuleEntry));
    }
    return send;
}
