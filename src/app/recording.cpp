#include "app/recording.h"

#include "app/foldercommands.h"
#include "app/venalis.h"
#include "core/document/measurementdocument.h"
#include "core/measure/measurementtable.h"
#include "core/measure/recordingrule.h"
#include "core/shell/desktop.h"

namespace commands {
void recordJunction(Venalis &app, QPoint pixel)
{
    Desktop &desktop = app.desktop();
    const auto mayOverwrite = [&desktop] {
        return desktop.message(QStringLiteral("Overwrite existing data"), QStringLiteral("Confirmation"),
                   Desktop::Buttons::OkCancel, Desktop::Icon::None, {Desktop::Answer::Cancel, {}})
            == Desktop::Answer::Ok;
    };
    MeasurementDocument &document = app.document();
    // Whether the wing already held values decides if its picture becomes a mixed one.
    const int row = document.row();
    bool rowHadValues = false;
    for (int col = 1; col <= MeasurementTable::Columns; ++col)
        rowHadValues = rowHadValues || !document.text(row, col).isEmpty();
    const RecordingResult result = recordPixel(document, pixel, mayOverwrite);
    if (result.outcome != RecordingResult::Outcome::Cancelled)
        document.junctionRecordedOnPicture(result.row, rowHadValues);
    if (result.outcome == RecordingResult::Outcome::NoMoreSpace)
        desktop.message(QStringLiteral("No more space"), QStringLiteral("Last Row"), Desktop::Buttons::Ok,
            Desktop::Icon::None);
    if (result.outcome != RecordingResult::Outcome::Cancelled && result.junction == MeasurementTable::Junctions
        && nextAfterJunctionG(app))
        nextPicture(app);
}
} // namespace commands
