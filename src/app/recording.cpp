#include "app/recording.h"

#include "app/venalis.h"
#include "windows/mainwindow.h"
#include "core/measure/measurementtable.h"
#include "core/measure/recordingrule.h"
#include "core/shell/desktop.h"

namespace commands {
void recordJunction(Venalis &app, float xTwips, float yTwips)
{
    Desktop &desktop = app.desktop();
    MeasurementTable &table = *app.mainWindow()->table();
    const auto mayOverwrite = [&desktop] {
        return desktop.message(QStringLiteral("Overwrite existing data"), QStringLiteral("Confirmation"),
                   Desktop::Buttons::OkCancel, Desktop::Icon::None)
            == Desktop::Answer::Ok;
    };
    const ScreenScale scale {desktop.twipsPerPixelX(), desktop.twipsPerPixelY()};
    const RecordingResult result = recordPress(table, xTwips, yTwips, scale, mayOverwrite);
    if (result.outcome == RecordingResult::Outcome::NoMoreSpace)
        desktop.message(QStringLiteral("No more space"), QStringLiteral("Last Row"), Desktop::Buttons::Ok,
            Desktop::Icon::None);
}
} // namespace commands
