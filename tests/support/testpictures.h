// Pictures the tests draw themselves: every pixel different from its neighbours, so that a
// picture shifted or scaled by one pixel never compares equal.
#pragma once

#include <QByteArray>
#include <QImage>

QImage testPattern(int width, int height);

// Where the n-th marker of this code (0xff, code) starts in a JPEG; a test without it stops.
qsizetype jpegMarker(const QByteArray &jpeg, char code, int n = 1);
