#include "core/picture/jpegmarkers.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr unsigned char startOfScan = 0xda;
constexpr unsigned char endOfImage = 0xd9;

// A stuffed zero, and the markers that stand alone (restart, TEM, SOI): no length follows,
// and a scan's data goes on after them.
bool standsAlone(unsigned char code)
{
    return code == 0x00 || (code >= 0xd0 && code <= 0xd8) || code == 0x01;
}
} // namespace

JpegMarkerWalk walkJpegMarkers(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    bool inScanData = false;
    qsizetype at = 2;
    while (true) {
        const void *next = at < size ? std::memchr(data + at, 0xff, size_t(size - at)) : nullptr;
        if (!next)
            return {false, inScanData};
        qsizetype marker = static_cast<const unsigned char *>(next) - data + 1;
        while (marker < size && data[marker] == 0xff)
            ++marker;
        if (marker >= size)
            return {false, inScanData};
        const unsigned char code = data[marker];
        if (code == endOfImage)
            return {true, false};
        if (standsAlone(code)) {
            at = marker + 1;
            continue;
        }
        // Cut inside a marker segment's length or body.
        if (marker + 2 >= size)
            return {false, false};
        // A length too small to count itself is skipped over, as the decoder does.
        const int length = std::max((data[marker + 1] << 8) | data[marker + 2], 2);
        at = marker + 1 + length;
        if (at > size)
            return {false, false};
        inScanData = code == startOfScan;
    }
}
