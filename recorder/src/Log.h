#pragma once
// One line format for every message of the library: syslog at priority 15
// (user facility, debug level), prefixed "<file:function:line:level>:".

namespace pexa {

enum LogLevel : int { kLogInfo = 0, kLogError = 2 };

// The source file's name without its directories.
const char* logBaseName(const char* path);

void logLine(const char* file, const char* func, int line, int level, const char* fmt, ...)
    __attribute__((format(printf, 5, 6)));

} // namespace pexa

#define PEXA_LOGI(...) ::pexa::logLine(__FILE__, __func__, __LINE__, ::pexa::kLogInfo, __VA_ARGS__)
#define PEXA_LOGE(...) ::pexa::logLine(__FILE__, __func__, __LINE__, ::pexa::kLogError, __VA_ARGS__)
