// The pictures of a folder in the order a person numbering scans expects ("wing2" before
// "wing10"), and stepping from one picture to the next when measuring a whole folder.
#pragma once

#include <QString>
#include <QStringList>

namespace exchange {

// Whether a file name ends in an extension of the wing pictures we open (any letter case).
bool isPictureFileName(const QString &fileName);

// Natural order of file names: runs of digits compare by their value, letters without regard
// to case; names equal by those rules are ordered by their exact characters so that the
// order never depends on the order the folder lists them in.
bool naturalLess(const QString &a, const QString &b);

// Absolute paths of the picture files in folder (regular files, or links to them), in natural
// order of their names. Folders and other non-files named like pictures are left out.
QStringList picturesInFolder(const QString &folder);

struct NeighbourPicture
{
    // Empty when there is none in that direction.
    QString path;
    // Pictures passed over on the way because they cannot be read, in the order met.
    QStringList skipped;
};

// The next (step > 0) or previous (step < 0) readable picture beside currentPath in its folder.
// currentPath need not exist any more: the step starts from where its name would stand.
NeighbourPicture neighbourPicture(const QString &currentPath, int step);

} // namespace exchange
