#include "Log.h"

#include <syslog.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace pexa {

namespace {
constexpr int kSyslogPriority = LOG_USER | LOG_DEBUG; // 15
constexpr size_t kMaxLine = 1024;
} // namespace

const char* logBaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void logLine(const char* file, const char* func, int line, int level, const char* fmt, ...)
{
    char message[kMaxLine];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf( // NOLINT(clang-analyzer-valist.Uninitialized): va_start is just above
        message, sizeof message, fmt, args);
    va_end(args);
    syslog(kSyslogPriority, "<%s:%s:%d:%d>:%s", logBaseName(file), func, line, level, message);
}

} // namespace pexa
