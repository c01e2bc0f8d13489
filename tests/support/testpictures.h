// Pictures the tests draw themselves: every pixel different from its neighbours, so that a
// picture shifted or scaled by one pixel never compares equal.
#pragma once

#include <QImage>

QImage testPattern(int width, int height);
