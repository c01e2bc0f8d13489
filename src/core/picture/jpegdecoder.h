// Decodes a JPEG picture row by row straight into the picture the program shows, so that a
// window can paint the rows already there while the rest arrives, and refuses a damaged file.
#pragma once

#include "core/desktop/failure.h"

#include <QByteArray>
#include <QImage>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class PictureMemory;

// Use: start() on the file's bytes (reads the header, refuses too large a picture, allocates
// it), then decodeAll(), on any one thread at a time. Holds no global state: several decoders
// may work at once on different threads.
class JpegDecoder
{
public:
    JpegDecoder();
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder &) = delete;
    JpegDecoder &operator=(const JpegDecoder &) = delete;

    // Reads the header and allocates the picture, its pixels not yet set. The bytes are not
    // copied (they may be a mapped file's, through QByteArray::fromRawData) and must stay
    // until decodeAll() has returned. The picture's memory comes from `memory` where given.
    std::optional<Failure> start(const QByteArray &bytes, PictureMemory *memory = nullptr);

    QSize size() const;
    // A progressive file is decoded whole before its first row is ready.
    bool isProgressive() const;

    // The picture, sharing its pixels with the decoder: while decodeAll() runs, the rows above
    // rowsReady hold their final pixels and the others may change at any time. Only read a
    // copy while decoding (writing to it would copy the whole picture). After a refusal the
    // pixels must not be shown.
    QImage image() const;

    // Decodes every row. After each batch of rows, stores how many rows from the top are
    // final in `rowsReady` (release order, so a reader that loads it with acquire order sees
    // their pixels), and gives up with a Cancelled failure once `cancel` is set. Refuses a file
    // that is damaged anywhere, also after its rows have all been decoded: a file cut off, or
    // whose data the decoder had to guess. `batchDone`, where given, is called on the decoding
    // thread after each batch with the rows now final (to wake a window, say).
    std::optional<Failure> decodeAll(std::atomic<int> &rowsReady, const std::atomic<bool> &cancel,
        const std::function<void(int rowsReady)> &batchDone = {});

    struct Private;

private:
    std::unique_ptr<Private> d;
};
