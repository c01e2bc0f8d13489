/*
 * Builds each failure the program reports from its fixed number and description, and maps an
 * operating system error number onto one of them, adding the system's text as the reason.
 */
#include "core/datafile/filefailures.h"

#include <cerrno>

namespace datafile {

Failure fileNotFound()
{
    return {Failure::FileNotFound, QStringLiteral("File not found")};
}

Failure permissionDenied()
{
    return {70, QStringLiteral("Permission denied")};
}

Failure pathFileAccessError()
{
    return {Failure::PathFileAccess, QStringLiteral("Path/File access error")};
}

Failure diskFull()
{
    return {61, QStringLiteral("Disk full")};
}

Failure deviceIoError()
{
    return {57, QStringLiteral("Device I/O error")};
}

Failure invalidFileFormat()
{
    return {321, QStringLiteral("Invalid file format")};
}

Failure valuesBeyondLastColumn()
{
    return {9, QStringLiteral("Subscript out of range")};
}

Failure badFileName()
{
    return {52, QStringLiteral("Bad file name or number")};
}

Failure systemFailure(int error)
{
    // Any error number not listed, and every one with no closer match, falls back to the path/file
    // access failure; EDQUOT is checked only where the platform defines it.
    Failure failure = [error] {
        switch (error) {
        case ENOENT:
        case ENOTDIR:
            return fileNotFound();
        case EACCES:
        case EPERM:
        case EROFS:
            return permissionDenied();
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
        case EFBIG:
            return diskFull();
        case EIO:
            return deviceIoError();
        case ENAMETOOLONG:
            return badFileName();
        default:
            return pathFileAccessError();
        }
    }();
    // The reason is set after the switch, so every mapped failure, the fallback included, carries
    // the system's text for that error number.
    failure.reason = qt_error_string(error);
    return failure;
}

} // namespace datafile
