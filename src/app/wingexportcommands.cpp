/*
 * Exports the document's complete wings as a TPS or a CSV file. Both public commands run through
 * exportWings, which builds the wing list from the table and the pictures recorded for its rows,
 * and has the exchange code format the bytes before the user is asked for a name, so an export
 * with nothing in it ends in a message rather than a dialog. The chosen file is written in one
 * piece, and then a message gives how many rows went into it, with the notes the export produced.
 */
#include "app/wingexportcommands.h"

#include "app/commandcontext.h"
#include "core/desktop/desktop.h"
#include "core/desktop/failure.h"
#include "core/document/measurementdocument.h"
#include "core/exchange/wingexport.h"
#include "core/files/durablefile.h"
#include "core/files/userpath.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace commands {

namespace {
enum class Format { Tps, Csv };

// Beside the data file, else beside the picture, named after it.
QString proposedName(const MeasurementDocument &document, const QString &extension)
{
    // The data file's name wins over the picture's. For example, a data file "/w/bees.bee"
    // proposes "/w/bees.tps"; completeBaseName drops only the last suffix, so "a.b.bee" gives
    // "a.b.tps".
    const QString from
        = !document.datafilename().isEmpty() ? document.datafilename() : document.picturePath();
    // A document with neither a data file nor a picture proposes no name.
    if (from.isEmpty())
        return QString();
    const QFileInfo info(from);
    return files::absoluteUserPath(info.completeBaseName() + QLatin1Char('.') + extension, info.absolutePath());
}

void exportWings(const CommandContext &context, Format format)
{
    Desktop &desktop = context.desktop;
    const MeasurementDocument &document = context.document;
    const QString title
        = format == Format::Tps ? QStringLiteral("Export TPS file") : QStringLiteral("Export CSV file");
    const QList<exchange::Wing> wings
        = exchange::wingsOfTable(document.table(), document.rowPictureRecords());
    if (wings.isEmpty()) {
        desktop.message(QStringLiteral("No complete wing to export."), title, Desktop::Buttons::Ok,
            Desktop::Icon::Information);
        return;
    }
    // The bytes are made here, before any dialog, so that the count of exported rows and the notes
    // are known while the export can still stop.
    const exchange::WingExport written = format == Format::Tps ? exchange::tpsExport(wings, QLocale())
                                                               : exchange::csvExport(wings, QLocale());
    const QStringList notes = exchange::exportNotes(written);
    if (written.exportedRows.isEmpty()) {
        // Nothing worth a file: say why before the user picks a name.
        desktop.message(
            (QStringList {QStringLiteral("Nothing was exported.")} + notes).join(QLatin1Char('\n')), title,
            Desktop::Buttons::Ok, Desktop::Icon::Information);
        return;
    }
    const QString extension = format == Format::Tps ? QStringLiteral("tps") : QStringLiteral("csv");
    const QString filter = format == Format::Tps ? QStringLiteral("TPS files|*.tps|all files|*.*")
                                                 : QStringLiteral("CSV files|*.csv|all files|*.*");
    const auto chosen = desktop.saveFileName(filter, proposedName(document, extension));
    if (!chosen)
        return;
    QString name = *chosen;
    // The extension is added only when the name has no suffix and no file of exactly that name
    // exists: "wings" becomes "wings.csv", but an existing file named "wings" is written over
    // under its own name.
    if (QFileInfo(name).suffix().isEmpty() && !QFileInfo::exists(name))
        name += QLatin1Char('.') + extension;
    if (const auto failure = files::writeDurably(name, written.bytes)) {
        reportFailure(desktop, *failure);
        return;
    }
    // The count comes from the rows that were written, which can be fewer than the wings passed
    // in; the notes are added after it.
    const int count = int(written.exportedRows.size());
    QString text = count == 1
        ? QStringLiteral("1 wing exported to %1.").arg(QFileInfo(name).fileName())
        : QStringLiteral("%1 wings exported to %2.").arg(count).arg(QFileInfo(name).fileName());
    if (!notes.isEmpty())
        text += QLatin1Char('\n') + notes.join(QLatin1Char('\n'));
    desktop.message(text, title, Desktop::Buttons::Ok, Desktop::Icon::Information);
}
} // namespace

void exportTpsFile(const CommandContext &context)
{
    exportWings(context, Format::Tps);
}

void exportCsvFile(const CommandContext &context)
{
    exportWings(context, Format::Csv);
}

} // namespace commands
