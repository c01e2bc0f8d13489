#include "core/datafile/filefailures.h"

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

} // namespace datafile
