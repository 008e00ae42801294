// System error codes as the platform layer reports them, for the faults the tests
// inject: errno on POSIX systems, GetLastError() on Windows.
#pragma once

#ifdef _WIN32
inline constexpr int kErrorLockHeld = 33;      // ERROR_LOCK_VIOLATION: another program holds the lock
inline constexpr int kErrorSharing = 32;       // ERROR_SHARING_VIOLATION: another program holds the file
inline constexpr int kErrorAccessDenied = 5;   // ERROR_ACCESS_DENIED: a read-only file, or the lock held
inline constexpr int kErrorNotPermitted = 5;   // Windows has one code for both
inline constexpr int kErrorIo = 1117;          // ERROR_IO_DEVICE
inline constexpr int kErrorDiskFull = 112;     // ERROR_DISK_FULL
inline constexpr int kErrorReadOnlyPlace = 19; // ERROR_WRITE_PROTECT
// BAD_NETPATH, UNEXP_NET_ERR, NETNAME_DELETED, BAD_NET_NAME, SEM_TIMEOUT, NETWORK_UNREACHABLE,
// HOST_UNREACHABLE, CONNECTION_ABORTED: the share out of reach.
inline constexpr int kUnreachableErrors[] = {53, 59, 64, 67, 121, 1231, 1232, 1236};
// A new file that an antivirus program or the indexer has open.
inline constexpr int kHeldErrors[] = {32, 33, 5};
#else
#include <cerrno>
inline constexpr int kErrorLockHeld = EAGAIN;
inline constexpr int kErrorSharing = EBUSY;
inline constexpr int kErrorAccessDenied = EACCES;
inline constexpr int kErrorNotPermitted = EPERM;
inline constexpr int kErrorIo = EUCLEAN; // a damaged local disk: EIO is what a dropped share says
inline constexpr int kErrorDiskFull = ENOSPC;
inline constexpr int kErrorReadOnlyPlace = EROFS;
inline constexpr int kUnreachableErrors[] = {EIO, ENOTCONN, EHOSTDOWN, ETIMEDOUT, ESTALE, ENODEV};
inline constexpr int kHeldErrors[] = {EBUSY};
#endif

// The codes alone for the platform layer's own check, which is built without Qt.
#ifdef QT_CORE_LIB
#include "platform/platform.h"

#include <QString>

// The words the platform gives a message for the code: its own on Linux, the system's on Windows.
inline QString systemErrorText(int error)
{
    return QString::fromStdString(platform::errorText(error));
}
#endif
