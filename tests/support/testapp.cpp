/*
 * Test fixture helpers: stored layouts so window restoring finds values, a started document, and a
 * wait for a picture load.
 */
#include "testapp.h"

#include "app/pictureopening.h"
#include "core/document/pictureloading.h"

#include <QTest>

void TestApp::presetLayouts()
{
    // Values in twips in the order top, left, width, height, stored under the name plus each
    // suffix. The mixed case of names makes no difference to MemorySettings, which folds keys to
    // lower case.
    const struct
    {
        const char *name;
        int top, left, width, height;
    } layouts[] = {
        {"frmdata", 1500, 1500, 9000, 6000},
        {"frmwing", 6000, 1500, 11550, 4290},
        {"Frmnavi", 1500, 10500, 5565, 5505},
        {"Frmguide", 3000, 9000, 4740, 2775},
    };
    for (const auto &layout : layouts) {
        const QString name = QLatin1String(layout.name);
        settings.preset(name + QLatin1String("top"), QString::number(layout.top));
        settings.preset(name + QLatin1String("left"), QString::number(layout.left));
        settings.preset(name + QLatin1String("width"), QString::number(layout.width));
        settings.preset(name + QLatin1String("height"), QString::number(layout.height));
    }
    settings.preset(QStringLiteral("guideontop"), QStringLiteral("False"));
    settings.preset(QStringLiteral("navitop"), QStringLiteral("False"));
}

MeasurementDocument &TestApp::startedDocument()
{
    venalis.mainWindow();
    return venalis.document();
}

bool TestApp::finishPictureLoad(int timeout)
{
    // qWaitFor keeps processing events while it polls, so the worker thread's result can reach the
    // document.
    return QTest::qWaitFor([this] { return !venalis.document().pictureLoading().isLoading(); }, timeout);
}
