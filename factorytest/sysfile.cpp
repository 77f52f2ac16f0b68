#include "sysfile.h"

#include "platform/sys.h"

#include <fcntl.h>

#include <cstring>
#include <iostream>

void sysfileWrite(const char* path, const char* text)
{
    const int fd = plat::open(path, O_RDWR);
    if (fd < 0) {
        std::cout << "sysfileWrite error file: " << path << std::endl;
        return;
    }
    // A short or failed write of a module parameter is not reported: the
    // camera check that follows shows whether the LED is lit.
    (void)plat::write(fd, text, std::strlen(text));
    plat::close(fd);
}
