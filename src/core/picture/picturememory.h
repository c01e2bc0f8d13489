// Memory for a large decoded picture, taken so that the first writes into it cost as little as
// the system allows.
#pragma once

#include <QImage>

// A Format_RGB32 picture whose pixels are not yet set; null where memory ran out. On Linux a
// large one lies on 2 MB boundaries with the kernel asked for huge pages: filling 800 MB of
// fresh memory then faults in a few hundred pages instead of two hundred thousand.
QImage allocatePicture(int width, int height);
