// The failures of reading and writing files, with the numbers and descriptions the
// program's error reports show.
#pragma once

#include "core/desktop/failure.h"

namespace datafile {

Failure fileNotFound();
Failure permissionDenied();
Failure pathFileAccessError();
Failure diskFull();
Failure deviceIoError();
Failure invalidFileFormat();
Failure valuesBeyondLastColumn();
Failure badFileName();

// The failure of a file operation that the operating system refused with this error number
// (errno): the program's number and description for that kind of failure, and the system's
// own text as the reason.
Failure systemFailure(int error);

} // namespace datafile
