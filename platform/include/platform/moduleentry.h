#pragma once
// An entry point of a module that is loaded on first use rather than at the
// program's start. The module is opened once under a lock and kept loaded
// for the rest of the process (libcurl's global state, which the modules
// carry, outlives each call). A module that cannot be opened, or lacks the
// entry, gives null and is tried again on the next call.

#include <mutex>
#include <string>

class ModuleEntry {
public:
    // module: a file name found through the program's run path; entry: the
    // exported symbol. Both must outlive this object.
    ModuleEntry(const char* module, const char* entry) : m_module(module), m_entry(entry) {}
    ModuleEntry(const ModuleEntry&) = delete;
    ModuleEntry& operator=(const ModuleEntry&) = delete;

    // The entry's address, or null with the reason in error: the dynamic
    // loader's own text, or "no " and the entry's name.
    void* address(std::string* error);

private:
    const char* m_module;
    const char* m_entry;
    std::mutex m_lock;
    void* m_address = nullptr;
};
