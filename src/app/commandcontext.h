// What a command works with: the desktop it asks and tells, the settings, the document and the
// view of the picture; never the application object. A command that shows or asks a window is
// handed that window besides.
#pragma once

class Desktop;
class MeasurementDocument;
class PictureViewport;
class SettingsStore;

struct CommandContext
{
    Desktop &desktop;
    SettingsStore &settings;
    MeasurementDocument &document;
    PictureViewport &viewport;
};
