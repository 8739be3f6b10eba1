#include "link/DeviceAccess.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

bool AccessDenied(const QString& Device) {
#ifdef Q_OS_UNIX
    // access() judges by the real user, who is the one running these programs (no set-user-id).
    return ::access(QFile::encodeName(Device).constData(), R_OK | W_OK) != 0 && errno == EACCES;
#else
    Q_UNUSED(Device);
    return false;
#endif
}
