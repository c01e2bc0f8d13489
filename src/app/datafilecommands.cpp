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
        = datafile::proposedFileName(table->datafilename(), app.wingWindow()->windowTitle());
    const auto name = desktop.saveFileName(QStringLiteral("bee files|*.bee|all files|*.*"), proposed);
    if (!name)
        return;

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
    const QString copy = spreadsheet::workbookCopyPath(folder);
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
