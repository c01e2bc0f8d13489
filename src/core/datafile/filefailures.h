// The failures of reading and writing files, with the numbers and descriptions the
// program's error reports show.
#pragma once

#include "core/shell/failure.h"

namespace datafile {

Failure fileNotFound();
Failure permissionDenied();
Failure pathFileAccessError();
Failure diskFull();
Failure deviceIoError();
Failure invalidFileFormat();
Failure valuesBeyondLastColumn();

} // namespace datafile
