// What every window is given: the desktop seam, the settings store, the document it shows,
// the view of the picture and the program-wide scroll bar size. Windows take nothing else
// from the program.
#pragma once

#include <cstdint>

class Desktop;
class MeasurementDocument;
class PictureViewport;
class SettingsStore;

struct WindowContext
{
    Desktop &desktop;
    SettingsStore &settings;
    MeasurementDocument &document;
    PictureViewport &viewport;
    // The desktop's standard scroll bar thickness in twips, which the splash takes at every
    // creation (0 until then, or while the desktop cannot tell): the grid and the picture
    // window's bars read it.
    std::int16_t &scrollbarsize;
};
