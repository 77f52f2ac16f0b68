#include "platform/moduleentry.h"

#include <dlfcn.h>

void* ModuleEntry::address(std::string* error)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    if (m_address != nullptr) {
        return m_address;
    }
    void* module = ::dlopen(m_module, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* const why = ::dlerror();
        *error = why != nullptr ? why : "";
        return nullptr;
    }
    m_address = ::dlsym(module, m_entry);
    if (m_address == nullptr) {
        *error = std::string("no ") + m_entry;
    }
    return m_address;
}
