#pragma once
// Owns one descriptor opened through the board seam.

#include "platform/sys.h"

class DeviceFd {
public:
    DeviceFd() = default;
    explicit DeviceFd(int fd) : m_fd(fd) {}
    DeviceFd(const char* path, int flags) : m_fd(plat::open(path, flags)) {}
    ~DeviceFd() { reset(); }
    DeviceFd(const DeviceFd&) = delete;
    DeviceFd& operator=(const DeviceFd&) = delete;
    DeviceFd(DeviceFd&& other) noexcept : m_fd(other.release()) {}
    DeviceFd& operator=(DeviceFd&& other) noexcept
    {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }

    bool valid() const { return m_fd >= 0; }
    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closes the descriptor held (if any) and takes fd; the close's result.
    int reset(int fd = -1)
    {
        int rc = 0;
        if (m_fd >= 0) {
            rc = plat::close(m_fd);
        }
        m_fd = fd;
        return rc;
    }

private:
    int m_fd = -1;
};
