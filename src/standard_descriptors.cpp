// standard_descriptors: /dev/null on closed standard descriptors (see
// standard_descriptors.h).
#include "standard_descriptors.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

StandardDescriptors reopen_closed_standard_descriptors()
{
    StandardDescriptors result;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        if (fd == 1)
            result.output_closed = true;
        // The lowest free number is taken, which is this one: those below
        // it are open by now.
        int null = ::open("/dev/null", O_RDWR);
        if (null != fd) {
            if (null >= 0)
                ::close(null);
            return result;
        }
    }
    result.opened = true;
    return result;
}
