// What every window is given: the desktop seam, the settings store, the document it shows
// and the view of the picture. Windows take nothing else from the program.
#pragma once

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
};
