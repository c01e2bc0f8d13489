#include "app/datafilecommands.h"

#include "app/commandcontext.h"
#include "app/datafilehold.h"
#include "core/datafile/datafilereader.h"
#include "core/datafile/datafilewriter.h"
#include "core/datafile/spreadsheetexport.h"
#include "core/desktop/desktop.h"
#include "core/desktop/failure.h"
#include "core/document/measurementdocument.h"
#include "core/exchange/companionfile.h"
#include "core/files/durablefile.h"
#include "core/measure/measurementtable.h"
#include "core/wing/wingtable.h"
#include "windows/mainwindow.h"
#include "windows/picturewindow.h"

#include <QDir>
#include <QFile>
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

void readDataFileInto(const CommandContext &context, const QString &name);

// The rows that hold some values but not all fourteen: a save leaves them out.
QList<int> incompleteRows(const MeasurementDocument &document)
{
    QList<int> rows;
    for (int row = 1; row <= wing::Rows; ++row) {
        if (wing::filled(document.rowValues(row)) == wing::Filled::Partly)
            rows << row;
    }
    return rows;
}

// "Wing 5 is" / "Wings 5 and 7 are" / "Wings 2, 5 and 7 are".
QString incompleteText(const QList<int> &rows)
{
    QStringList numbers;
    for (int row : rows)
        numbers << QString::number(row);
    if (numbers.size() == 1)
        return QStringLiteral("Wing %1 is incomplete and was not saved.").arg(numbers.first());
    const QString last = numbers.takeLast();
    return QStringLiteral("Wings %1 and %2 are incomplete and were not saved.")
        .arg(numbers.join(QStringLiteral(", ")), last);
}

// The pictures of the rows just saved go beside the data file. The data file is saved
// whatever happens here: only the picture names are at stake, and the user is told.
void writePictureCompanion(const CommandContext &context, const QString &name, const QByteArray &bytes)
{
    const MeasurementDocument &document = context.document;
    const exchange::RowPictures byLine
        = exchange::picturesByLine(exchange::completeRows(document.table()), document.rowPictureRecords());
    if (const auto failure = exchange::writeCompanion(name, bytes, byLine)) {
        context.desktop.message(
            QStringLiteral("The data file was saved, but the names of its pictures could not be "
                           "written to %1: %2")
                .arg(QFileInfo(exchange::companionPath(name)).fileName(), failure->explained()),
            saveTitle, Desktop::Buttons::Ok, Desktop::Icon::Warning);
    }
}

// Each row's picture from the companion of the data file just read; a companion that no
// longer fits the data file is passed over with one note.
exchange::CompanionRead readPictureCompanion(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // More than any data file the reader accepts; a longer one has no companion of ours.
    const QByteArray bytes = file.read(4 * 1024 * 1024);
    return exchange::readCompanion(name, bytes);
}
} // namespace

void savedatafile(const CommandContext &context)
{
    if (context.document.gridtext().isEmpty()) {
        context.desktop.message(
            QStringLiteral("No data to save"), saveTitle, Desktop::Buttons::Ok, Desktop::Icon::Question);
        return;
    }
    writedatafile(context);
}

void writedatafile(const CommandContext &context)
{
    Desktop &desktop = context.desktop;
    MeasurementDocument *table = &context.document;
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
    // A file that held lines the table could not take loses them when it is saved over.
    if (table->fileNotWhole() && QFileInfo(*name) == QFileInfo(table->datafilename())) {
        const auto answer = desktop.message(
            QStringLiteral("%1 holds lines that a save cannot write back: lines past the 50th, or with "
                           "fewer than 14 values. Saving replaces the file and those lines are lost. "
                           "Save anyway?")
                .arg(QDir::toNativeSeparators(*name)),
            saveTitle, Desktop::Buttons::OkCancel, Desktop::Icon::Warning, {Desktop::Answer::Cancel, {}});
        if (answer != Desktop::Answer::Ok)
            return;
    }
    if (const auto failure = files::writeDurably(*name, *bytes)) {
        // One report, and the table stays unsaved: the data are still only in the table.
        if (failure->code == Failure::FileNotFound)
            reportFileNotFound(desktop);
        else
            reportFailureByNumber(desktop, *failure);
        return;
    }
    writePictureCompanion(context, *name, *bytes);
    // Incomplete wings are not in the file: the table stays unsaved until they are.
    const QList<int> incomplete = incompleteRows(*table);
    table->markSaved(*name, incomplete.isEmpty());
    if (!incomplete.isEmpty())
        desktop.message(incompleteText(incomplete), saveTitle, Desktop::Buttons::Ok, Desktop::Icon::Warning);
}

namespace {
// Another running program holds the file: whichever saves it last writes over the other's
// changes. Said before the table goes; true to open it all the same.
bool mayOpenHeldFile(const CommandContext &context, const DataFileHold *hold, const QString &path)
{
    const auto holder = hold ? hold->heldElsewhere(path) : std::nullopt;
    if (!holder)
        return true;
    const QString text
        = QStringLiteral("%1 is open in another Venalis (process %2).\nWhichever saves it last "
                         "writes over the changes made in the other. Open it here too?")
              .arg(QFileInfo(path).fileName())
              .arg(*holder);
    return context.desktop.message(text, QString(), Desktop::Buttons::OkCancel, Desktop::Icon::Warning,
               {Desktop::Answer::Cancel, {}})
        == Desktop::Answer::Ok;
}
} // namespace

void Getdatafile(const CommandContext &context, MainWindow &main, const DataFileHold *hold)
{
    // The table goes only once a file is chosen: cancelling the dialog keeps it.
    if (!main.mayDiscardData())
        return;
    Desktop &desktop = context.desktop;
    const auto name = desktop.openFileName(QStringLiteral("bee file|*.bee|all files|*.*"), QString());
    if (!name || !mayOpenHeldFile(context, hold, *name))
        return;
    main.newdata();
    context.document.setLastDataFolder(QFileInfo(*name).absolutePath());
    readDataFileInto(context, *name);
}

void openDataFileAt(
    const CommandContext &context, MainWindow &main, const DataFileHold *hold, const QString &path)
{
    if (!mayOpenHeldFile(context, hold, path) || main.newdataset() == MainWindow::Cancelled)
        return;
    readDataFileInto(context, path);
}

namespace {
// Fills the table, just emptied, from the file.
void readDataFileInto(const CommandContext &context, const QString &name)
{
    Desktop &desktop = context.desktop;
    MeasurementDocument *table = &context.document;

    const datafile::ReadResult read = datafile::readDataFile(name);
    if (read.failure) {
        // A file that was not read does not become the table's file: the next save must not
        // propose to write over it.
        if (read.failure->code == Failure::FileNotFound)
            reportFileNotFound(desktop);
        else
            reportFailure(desktop, *read.failure);
        return;
    }
    const exchange::CompanionRead companion = readPictureCompanion(name);
    table->openDataFile(
        name, read.rows, companion.pictures, read.linesBeyondTable > 0 || !read.shortLines.isEmpty());
    if (const QString notLoaded = datafile::notLoadedText(read); !notLoaded.isEmpty())
        desktop.message(notLoaded, QString(), Desktop::Buttons::Ok, Desktop::Icon::Warning);
    if (read.droppedValues > 0)
        reportFailure(desktop, datafile::valuesBeyondLastColumn());
    if (!companion.note.isEmpty())
        desktop.message(companion.note, QString(), Desktop::Buttons::Ok, Desktop::Icon::Information);
}
} // namespace

void Export(const CommandContext &context, std::unique_ptr<QTemporaryDir> &exportFolder)
{
    Desktop &desktop = context.desktop;
    const QString text = context.document.gridtext();
    // An empty table would empty the clipboard and open a workbook with nothing to paste.
    if (text.isEmpty()) {
        desktop.message(QStringLiteral("No complete wing to export: a wing needs all seven junctions. "
                                       "The clipboard was left as it was."),
            QString(), Desktop::Buttons::Ok, Desktop::Icon::Information);
        return;
    }
    if (!desktop.setClipboardText(text))
        reportFailure(desktop, {521, QStringLiteral("Can't open Clipboard")});

    const QString folder = spreadsheet::temporaryFolder(desktop.environmentVariable(QStringLiteral("tmp")),
        desktop.environmentVariable(QStringLiteral("temp")));
    // One private folder a session (and a temporary folder): a later export replaces the copy
    // there, and where it cannot, the earlier copy is opened as before.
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
    // The table is on the clipboard whatever becomes of the workbook; say where the copy is.
    const auto whatToDo = [copy](const QString &reason) {
        return reason
            + QStringLiteral(
                "\n\nThe table is on the clipboard. To have the workbook, open this file with your "
                "spreadsheet program:\n")
            + copy;
    };
    const auto noProgram = [&desktop, whatToDo](const QString &reason) {
        desktop.message(QStringLiteral("31"), QString(), Desktop::Buttons::Ok, Desktop::Icon::None,
            {std::nullopt, whatToDo(reason)});
    };
    // What the desktop's opener says once it has ended: no program, or a program that failed.
    const auto failed = [&desktop, noProgram, whatToDo](const Desktop::OpenFailure &failure) {
        if (failure.noProgram) {
            noProgram(QStringLiteral("No spreadsheet program is set to open .xls workbooks."));
            return;
        }
        desktop.message(QStringLiteral("The spreadsheet program did not open the workbook."), QString(),
            Desktop::Buttons::Ok, Desktop::Icon::Warning, {std::nullopt, whatToDo(failure.reason)});
    };
    if (!desktop.openWithAssociatedProgram(copy, failed))
        noProgram(QStringLiteral("The desktop could not start a program for .xls workbooks."));
}

} // namespace commands
