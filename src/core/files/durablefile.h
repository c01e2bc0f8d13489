// Writing a file so that it is never lost half-way: the one way this program replaces a file
// the user keeps (data files, picture companions, exports, the workbook copy).
#pragma once

#include "core/desktop/failure.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace files {

// Writes bytes to path: into a new file of a short name of its own in the same folder, flushed
// and synced to the disk, then renamed over the old file in one step, and the folder synced
// so that the new name survives a power cut. Until the rename the old file stays whole; a
// failure leaves nothing behind. A symbolic link at path (or a chain of them) is written
// through: the file it points at is replaced and the link stays, whatever the name's length.
// A replaced file keeps its permissions; a new one gets the usual ones (the user's umask).
// A failure carries the operating system's reason.
std::optional<Failure> writeDurably(const QString &path, const QByteArray &bytes);

// Makes the disk hold a folder's entries (a file created, renamed or removed in it), so that
// they survive a power cut; false when the folder could not be synced.
bool syncFolder(const QString &folder);

} // namespace files
