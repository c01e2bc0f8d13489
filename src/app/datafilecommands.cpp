#include "app/datafilecommands.h"

#include "app/venalis.h"
#include "core/datafile/datafilereader.h"
#include "core/datafile/datafilewriter.h"
#include "core/datafile/spreadsheetexport.h"
#include "core/document/measurementdocument.h"
#include "windows/mainwindow.h"
#include "core/measure/measurementtable.h"
#include "core/shell/desktop.h"
#include "core/shell/failure.h"
#include "windows/picturewindow.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace commands {

namespace {
const QString saveTitle = QStringLiteral("Venalis Save Data File");

void reportFileNotFound(Desktop &desktop)
{
    desktop.message(QStringLiteral("File not Found"), QString::number(Failure::FileNotFound),
        Desktop::Buttons::Ok, Desktop::Icon::None);
}

void readDataFileInto(Venalis &app, const QString &name);
} // namespace

void savedatafile(Venalis &app)
{
    if (app.document().gridtext().isEmpty()) {
        app.desktop().message(
            QStringLiteral("No data to save"), saveTitle, Desktop::Buttons::Ok, Desktop::Icon::Question);
        return;
    }
    writedatafile(app);
}

void writedatafile(Venalis &app)
{
    Desktop &desktop = app.desktop();
    MeasurementDocument *table = &app.document();
    const QString proposed
        = datafile::proposedFileName(table->datafilename(), table->picturePath(), table->lastDataFolder());
    const auto chosen = desktop.saveFileName(QStringLiteral("bee files|*.bee|all files|*.*"), proposed);
    if (!chosen)
        return;
    // A name typed without an extension gets ".bee"; something already there under the name
    // as typed (a file chosen to replace, or a folder) is what the user meant.
    const auto name
        = std::optional<QString>(QFileInfo::exists(*chosen) ? *chosen : datafile::withBeeExtension(*chosen));
    table->setLastDataFolder(QFileInfo(*name).absolutePath());

    // A character without a single-byte form would be written as something else; better to
    // keep the old file and say which value stands in the way.
    const auto bytes = datafile::fileBytes(table->gridtext());
    if (!bytes) {
        const datafile::Cell cell = datafile::unstorableCell(table->table()).value_or(datafile::Cell {1, 1});
        desktop.message(QStringLiteral("Row %1, %2 holds \"%3\", which a data file cannot store. "
                                       "Nothing was saved.")
                            .arg(QString::number(cell.row), MeasurementTable::columnHeading(cell.col),
                                table->text(cell.row, cell.col)),
            saveTitle, Desktop::Buttons::Ok, Desktop::Icon::Warning);
        return;
    }
    if (const auto failure = datafile::writeWholeFile(*name, *bytes)) {
        // One report, and the table stays unsaved: the data are still only in the table.
        if (failure->code == Failure::FileNotFound)
            reportFileNotFound(desktop);
        else
            reportFailureByNumber(desktop, *failure);
        return;
    }
    table->setDatasaved(true);
    table->noteSaved(*name);
}

void Getdatafile(Venalis &app)
{
    MainWindow *main = app.mainWindow();
    if (main->newdataset() == MainWindow::Cancelled)
        return;
    Desktop &desktop = app.desktop();
    const auto name = desktop.openFileName(QStringLiteral("bee file|*.bee|all files|*.*"), QString());
    if (!name)
        return;
    app.document().setLastDataFolder(QFileInfo(*name).absolutePath());
    readDataFileInto(app, *name);
}

void openDataFileAt(Venalis &app, const QString &path)
{
    if (app.mainWindow()->newdataset() == MainWindow::Cancelled)
        return;
    readDataFileInto(app, path);
}

namespace {
// Fills the table, just emptied, from the file.
void readDataFileInto(Venalis &app, const QString &name)
{
    Desktop &desktop = app.desktop();
    MeasurementDocument *table = &app.document();
    table->setDatafilename(name);

    const datafile::ReadResult read = datafile::readDataFile(name);
    if (read.failure) {
        if (read.failure->code == Failure::FileNotFound)
            reportFileNotFound(desktop);
        else
            reportFailure(desktop, *read.failure);
        return;
    }
    table->loadRows(read.rows);
    if (read.droppedValues > 0)
        reportFailure(desktop, datafile::valuesBeyondLastColumn());

    const int rows = int(read.rows.size());
    table->setCursor(table->row(), 1);
    if (rows < MeasurementTable::Rows)
        table->setCursor(rows + 1, 1);
    table->setDatasaved(true);
    table->noteOpened(name);
}
} // namespace

void Export(Venalis &app)
{
    Desktop &desktop = app.desktop();
    const QString text = app.document().gridtext();
    if (!desktop.setClipboardText(text))
        reportFailure(desktop, {521, QStringLiteral("Can't open Clipboard")});

    const QString folder = spreadsheet::temporaryFolder(desktop.environmentVariable(QStringLiteral("tmp")),
        desktop.environmentVariable(QStringLiteral("temp")));
    // One private folder a session (and a temporary folder): a later export replaces the copy
    // there, and where it cannot, the earlier copy is opened as before.
    std::unique_ptr<QTemporaryDir> &exportFolder = app.exportFolder();
    if (!exportFolder || !spreadsheet::isPrivateFolderOf(*exportFolder, folder)) {
        spreadsheet::PrivateFolder made = spreadsheet::makePrivateFolder(folder);
        if (made.failure) {
            reportFailure(desktop, *made.failure);
            desktop.message(
                spreadsheet::notAllowedText(), QString(), Desktop::Buttons::Ok, Desktop::Icon::None);
            return;
        }
        exportFolder = std::move(made.folder);
    }
    const QString copy = spreadsheet::workbookCopyPath(exportFolder->path());
    const QString source = spreadsheet::templateWorkbookPath(desktop.programFolder());
    if (const auto failure = spreadsheet::copyTemplateWorkbook(source, copy))
        reportFailure(desktop, *failure);

    // An earlier copy is still opened when this one could not be made.
    if (!spreadsheet::isOwnWorkbook(copy)) {
        desktop.message(spreadsheet::notAllowedText(), QString(), Desktop::Buttons::Ok, Desktop::Icon::None);
        return;
    }
    // The desktop tells only whether it found a program for the workbook.
    if (!desktop.openWithAssociatedProgram(copy))
        desktop.message(QStringLiteral("31"), QString(), Desktop::Buttons::Ok, Desktop::Icon::None);
}

} // namespace commands
