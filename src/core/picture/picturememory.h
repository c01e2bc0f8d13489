// Memory for a large decoded picture, taken so that the first writes into it cost as little as
// the system allows.
#pragma once

#include <QImage>
#include <memory>

// A Format_RGB32 picture whose pixels are not yet set; null where memory ran out. On Linux a
// large one lies on 2 MB boundaries with the kernel asked for huge pages: filling 800 MB of
// fresh memory then faults in a few hundred pages instead of two hundred thousand.
QImage allocatePicture(int width, int height);

// The memory of the last large picture let go, kept as one spare for the next picture of the
// same or a somewhat smaller size: stepping through a folder of scans then writes into pages
// already there instead of having the kernel find and clear fresh ones for every picture.
// Where pictures are not given their own mapping (other systems, small pictures) it hands out
// ordinary pictures and keeps nothing. Safe to use from several threads; pictures it handed
// out may outlive it.
class PictureMemory
{
public:
    PictureMemory();
    // The spare goes back to the system.
    ~PictureMemory();
    PictureMemory(const PictureMemory &) = delete;
    PictureMemory &operator=(const PictureMemory &) = delete;

    // As allocatePicture(), in the spare where it fits and would be at least half used. When
    // the picture is let go, its memory becomes the spare (the larger of the two is kept).
    QImage allocate(int width, int height);

    // Lets the system have the spare's pages back. On Linux the mapping stays and the kernel
    // takes the pages only when it needs them (until then a picture that comes finds them
    // still there); elsewhere the spare is freed.
    void releaseSpare();
    // The bytes the spare holds; 0 when there is none.
    qsizetype spareBytes() const;
    // How many pictures were given the spare's memory.
    int reuses() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};
