/*
 * Turns a press on the picture into a recorded junction: it asks through the desktop before
 * overwriting and, when the setting allows, moves on to the next picture.
 */
#include "app/recording.h"

#include "app/commandcontext.h"
#include "app/foldercommands.h"
#include "core/desktop/desktop.h"
#include "core/document/measurementdocument.h"
#include "core/measure/measurementtable.h"
#include "core/measure/recordingrule.h"

namespace commands {
void recordJunction(const CommandContext &context, QPoint pixel)
{
    Desktop &desktop = context.desktop;
    // Handed to recordPixel, so the question is asked only when recordPixel calls it; only an Ok
    // answer permits overwriting.
    const auto mayOverwrite = [&desktop] {
        return desktop.message(QStringLiteral("Overwrite existing data"), QStringLiteral("Confirmation"),
                   Desktop::Buttons::OkCancel, Desktop::Icon::None, {Desktop::Answer::Cancel, {}})
            == Desktop::Answer::Ok;
    };
    const RecordingResult result = recordPixel(context.document, pixel, mayOverwrite);
    if (result.outcome == RecordingResult::Outcome::NoMoreSpace)
        desktop.message(QStringLiteral("No more space"), QStringLiteral("Last Row"), Desktop::Buttons::Ok,
            Desktop::Icon::None);
    // A NoMoreSpace result is not Cancelled, so it can still advance to the next picture.
    if (result.outcome != RecordingResult::Outcome::Cancelled
        && result.junction == MeasurementTable::Junctions && nextAfterJunctionG(context.settings))
        nextPicture(context);
}
} // namespace commands
