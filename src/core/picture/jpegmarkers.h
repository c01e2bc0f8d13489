// The one walk over a JPEG file's markers, finding them the way the decoder does: skipping
// whatever lies between them (entropy-coded data, stuffed and fill bytes) and each marker
// segment by its length. The loader's check for cut-off files and the decoder's account of a
// cut both go by it, so that they agree on where a file ends.
#pragma once

#include <QByteArrayView>

struct JpegMarkerWalk
{
    // The end-of-image marker was reached: the file is whole as far as its markers tell.
    bool reachedEnd = false;
    // The bytes end inside a scan's coded data: after a whole scan header, with no marker
    // segment begun since.
    bool endsInScanData = false;
};

// Walks from just after the start-of-image marker (the first two bytes are not looked at).
JpegMarkerWalk walkJpegMarkers(QByteArrayView bytes);
