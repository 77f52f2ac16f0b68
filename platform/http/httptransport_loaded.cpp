// The exchange loaded from its module on first use. A module that cannot be
// loaded fails that request and is tried again on the next one.
#include "platform/http/httptransport.h"

#include <dlfcn.h>

#include <mutex>

HttpPerformFunction httpTransport(QByteArray* error)
{
    static std::mutex lock;
    static HttpPerformFunction perform = nullptr;
    const std::lock_guard<std::mutex> guard(lock);
    if (perform != nullptr) {
        return perform;
    }
    // Kept loaded for the rest of the process: libcurl's global state
    // outlives each request.
    void* module = ::dlopen(kHttpModule, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        *error = QByteArray("HTTP module: ") + ::dlerror();
        return nullptr;
    }
    perform = reinterpret_cast<HttpPerformFunction>(::dlsym(module, kHttpModuleEntry));
    if (perform == nullptr) {
        *error = QByteArray("HTTP module: no ") + kHttpModuleEntry;
    }
    return perform;
}
