// The program's objects over a scripted desktop and settings in memory, for window tests.
#pragma once

#include "app/venalis.h"
#include "core/document/measurementdocument.h"
#include "fakedesktop.h"
#include "memorysettings.h"

struct TestApp
{
    FakeDesktop desktop;
    MemorySettings settings;
    Venalis venalis {desktop, settings};

    // Stores a normal layout for every window, as a start after the first would find it.
    void presetLayouts();

    // The document of a program that has started: its main window is there (hidden), as the
    // commands expect.
    MeasurementDocument &startedDocument();

    // Runs the event loop until the picture being opened is in, has failed or was cancelled
    // (the load runs on a worker thread); false if it still runs after `timeout` ms.
    bool finishPictureLoad(int timeout = 20000);
};
