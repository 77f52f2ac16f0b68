#include "SyslogCapture.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

std::mutex gMutex;
std::vector<std::string> gLines;
std::vector<int> gPriorities;

void keep(int priority, const char* fmt, va_list args)
{
    char line[2048];
    std::vsnprintf( // NOLINT(clang-analyzer-valist.Uninitialized): both callers va_start it
        line, sizeof line, fmt, args);
    std::lock_guard<std::mutex> lock(gMutex);
    gLines.emplace_back(line);
    gPriorities.push_back(priority);
}

} // namespace

extern "C" void syslog(int priority, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    keep(priority, fmt, args);
    va_end(args);
}

// glibc's fortified syslog, taken over as well.
extern "C" void __syslog_chk( // NOLINT(bugprone-reserved-identifier): glibc's name
    int priority, int, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    keep(priority, fmt, args);
    va_end(args);
}

namespace pexatest {

std::vector<std::string> loggedLines()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gLines;
}

std::vector<int> loggedPriorities()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gPriorities;
}

void clearLoggedLines()
{
    std::lock_guard<std::mutex> lock(gMutex);
    gLines.clear();
    gPriorities.clear();
}

bool logged(const std::string& text)
{
    for (const std::string& line : loggedLines()) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace pexatest
