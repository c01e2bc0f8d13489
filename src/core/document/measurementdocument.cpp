/*
 * Owns the measurement table, its undo stack and the picture loader, and passes the table's
 * changes out as its own signals, with rows and columns counted from 1. The undo stack's clean
 * state drives the table's saved flag, and setDatasaved(true) marks the stack clean in return;
 * m_followingHistory keeps the two from feeding each other. Whole operations such as newdata,
 * openDataFile and restoreWork wrap their changes in batches, so a follower sees one action.
 * Setting a picture restarts the making of its reduced copies and replaces its record. Row picture
 * records are kept beside the table together with their heading tooltips.
 */
#include "core/document/measurementdocument.h"

#include "core/document/pictureloading.h"
#include "core/measure/measurementtable.h"
#include "core/picture/picturelevelmaker.h"

#include <QUndoCommand>
#include <QUndoStack>

MeasurementDocument::MeasurementDocument(QObject *parent)
    : QObject(parent)
    , m_table(new MeasurementTable(this))
    , m_undoStack(new QUndoStack(this))
    , m_loading(new PictureLoading(*this))
{
    connect(m_table, &MeasurementTable::cursorMoved, this, &MeasurementDocument::cursorMoved);
    connect(m_table, &MeasurementTable::junctionMarked, this, &MeasurementDocument::junctionMarked);
    connect(m_table, &MeasurementTable::datasavedChanged, this, &MeasurementDocument::datasavedChanged);
    connect(m_table, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
            // Changes that name only other roles are not text changes and emit nothing; an empty
            // role list means every role, so it counts.
            if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole))
                return;
            // The model counts from 0 and the signal from 1: a change of model cells (0,0) to
            // (1,2) emits cellChanged for rows 1 to 2 and columns 1 to 3, six signals in all.
            for (int r = from.row(); r <= to.row(); ++r) {
                for (int c = from.column(); c <= to.column(); ++c)
                    Q_EMIT cellChanged(r + 1, c + 1);
            }
        });
    connect(m_table, &QAbstractItemModel::modelReset, this, &MeasurementDocument::tableReset);
    // The table is saved exactly when the history stands where it stood at the last save,
    // open or new table.
    connect(m_undoStack, &QUndoStack::cleanChanged, this, [this](bool clean) {
        // The flag is raised while the table takes the saved state, so a setDatasaved(true) made
        // meanwhile does not call setClean back on the stack.
        m_followingHistory = true;
        m_table->setDatasaved(clean);
        m_followingHistory = false;
    });
}

MeasurementDocument::~MeasurementDocument() = default;

QAbstractItemModel *MeasurementDocument::model() const
{
    return m_table;
}

int MeasurementDocument::row() const
{
    return m_table->row();
}

int MeasurementDocument::col() const
{
    return m_table->col();
}

void MeasurementDocument::setCursor(int row, int col)
{
    m_table->setCursor(row, col);
}

QString MeasurementDocument::text(int row, int col) const
{
    return m_table->text(row, col);
}

QStringList MeasurementDocument::rowValues(int row) const
{
    return m_table->rowValues(row);
}

void MeasurementDocument::setText(int row, int col, const QString &text)
{
    m_table->setText(row, col, text);
}

QString MeasurementDocument::gridtext() const
{
    return m_table->gridtext();
}

// Scans every cell and stops at the first non-empty one; the cursor and the flags play no part.
bool MeasurementDocument::hasValues() const
{
    for (int r = 1; r <= MeasurementTable::Rows; ++r) {
        for (int c = 1; c <= MeasurementTable::Columns; ++c) {
            if (!m_table->text(r, c).isEmpty())
                return true;
        }
    }
    return false;
}

bool MeasurementDocument::datasaved() const
{
    return m_table->datasaved();
}

void MeasurementDocument::setDatasaved(bool saved)
{
    m_table->setDatasaved(saved);
    // A save marks the current history position clean, so undoing past it makes the table unsaved
    // again; false leaves the stack alone.
    if (saved && !m_followingHistory)
        m_undoStack->setClean();
}

QString MeasurementDocument::datafilename() const
{
    return m_table->datafilename();
}

void MeasurementDocument::setDatafilename(const QString &fileName)
{
    m_table->setDatafilename(fileName);
}

void MeasurementDocument::newdata()
{
    // The stack is cleared before the table empties, so no command can later undo into the old
    // table; setClean afterwards makes the empty table the saved state.
    beginBatch();
    m_undoStack->clear();
    m_table->newdata();
    m_fileNotWhole = false;
    m_undoStack->setClean();
    setRowPictureRecords({});
    endBatch();
}

void MeasurementDocument::openDataFile(const QString &fileName, const QList<QStringList> &rows,
    const exchange::RowPictures &pictures, bool fileNotWhole)
{
    setDatafilename(fileName);
    loadRows(rows);
    m_fileNotWhole = fileNotWhole;
    setRowPictureRecords(pictures);
    // The cursor first goes to column 1 of its own row, then to the first free row: with 12 rows
    // read it lands on row 13, and with every row filled it stays on its present row.
    const int filled = int(rows.size());
    setCursor(row(), 1);
    if (filled < MeasurementTable::Rows)
        setCursor(filled + 1, 1);
    // This also marks the stack clean, which loadRows has just cleared.
    setDatasaved(true);
    Q_EMIT dataFileOpened(fileName);
}

void MeasurementDocument::markSaved(const QString &fileName, bool withEveryWing)
{
    m_fileNotWhole = false;
    // Saving without every wing leaves the table unsaved and emits nothing, though the file now
    // counts as whole.
    setDatasaved(withEveryWing);
    if (withEveryWing)
        Q_EMIT dataFileSaved(fileName);
}

void MeasurementDocument::restoreWork(const QList<QStringList> &rows, const QString &fileName,
    const exchange::RowPictures &pictures, int row, int col)
{
    // newdata clears the history, the row pictures and the flags first; loadRows then fills only
    // the cells given, and the work ends unsaved.
    newdata();
    loadRows(rows);
    setDatafilename(fileName);
    setRowPictureRecords(pictures);
    setCursor(row, col);
    setDatasaved(false);
}

bool MeasurementDocument::hasUnsavedWork() const
{
    return !datasaved() && hasValues();
}

void MeasurementDocument::click()
{
    m_table->click();
}

void MeasurementDocument::markJunction(int junction)
{
    m_table->markJunction(junction);
}

int MeasurementDocument::cursorJunction() const
{
    return MeasurementTable::junctionOfColumn(m_table->col());
}

void MeasurementDocument::loadRows(const QList<QStringList> &rows)
{
    // An opened file starts a history of its own.
    m_undoStack->clear();
    beginBatch();
    // Rows past the table's last and values past its last column are dropped; cells beyond a short
    // row keep what they held.
    for (int r = 0; r < rows.size() && r < MeasurementTable::Rows; ++r) {
        const QStringList &values = rows.at(r);
        for (int c = 0; c < values.size() && c < MeasurementTable::Columns; ++c)
            m_table->setText(r + 1, c + 1, values.at(c));
    }
    endBatch();
}

QSize MeasurementDocument::pictureSize() const
{
    return m_picture ? m_picture->size() : QSize();
}

void MeasurementDocument::setPicture(const QString &path, SharedWingPicture picture)
{
    m_picturePath = path;
    m_picture = std::move(picture);
    makeLevels();
    // The header gives the resolution; the size is the decoded picture's, which is what the
    // recorded pixels refer to.
    exchange::PictureRecord record = m_picture
        ? exchange::pictureRecord(path, m_picture->image())
        : exchange::readPictureRecord(path).value_or(exchange::PictureRecord {path, QSize()});
    // Without a decoded picture the record is read from the file, or made with an empty size when
    // that fails; either way it takes the path as given.
    record.path = path;
    m_pictureRecord = record;
    Q_EMIT pictureChanged();
}

void MeasurementDocument::clearPicture()
{
    // Nothing is emitted when no picture was open.
    if (!m_picture && m_picturePath.isEmpty())
        return;
    m_picturePath.clear();
    m_picture.reset();
    makeLevels();
    m_pictureRecord.reset();
    Q_EMIT pictureChanged();
}

void MeasurementDocument::beginBatch()
{
    // Only the outermost pair emits; nested pairs raise and lower the depth silently.
    if (m_batchDepth++ == 0)
        Q_EMIT batchStarted();
}

void MeasurementDocument::endBatch()
{
    // An endBatch with no open batch is ignored, so the depth never goes below zero.
    if (m_batchDepth > 0 && --m_batchDepth == 0)
        Q_EMIT batchFinished();
}

void MeasurementDocument::makeLevels()
{
    // The copies of a picture no longer shown are not worth finishing.
    delete m_levelMaker;
    m_levelMaker = nullptr;
    if (!m_picture)
        return;
    m_levelMaker = new PictureLevelMaker(m_picture, this);
    connect(m_levelMaker, &PictureLevelMaker::levelMade, this, &MeasurementDocument::pictureLevelsMade);
    m_levelMaker->start();
}

bool MeasurementDocument::pictureLevelsComplete() const
{
    // With no maker, as when no picture is open, the levels count as complete.
    return !m_levelMaker || m_levelMaker->isDone();
}

void MeasurementDocument::wantPicture(const QString &path)
{
    // exchange::samePicture decides whether the path names the open picture, in which case nothing
    // is asked.
    if (path.isEmpty() || (m_pictureRecord && exchange::samePicture(path, m_pictureRecord->path)))
        return;
    Q_EMIT pictureWanted(path);
}

void MeasurementDocument::apply(QUndoCommand *command)
{
    // Runs the change; one that marks itself obsolete is dropped.
    m_undoStack->push(command);
}

std::optional<exchange::PictureRecord> MeasurementDocument::rowPictureRecord(int row) const
{
    const auto found = m_rowPictureRecords.constFind(row);
    if (found == m_rowPictureRecords.cend())
        return std::nullopt;
    return *found;
}

bool MeasurementDocument::storeRowPicture(int row, const std::optional<exchange::PictureRecord> &record)
{
    // Rows outside 1 to Rows, and a record equal to the stored one, change nothing and return
    // false, so the callers emit no signal.
    if (row < 1 || row > MeasurementTable::Rows || rowPictureRecord(row) == record)
        return false;
    if (record)
        m_rowPictureRecords.insert(row, *record);
    else
        m_rowPictureRecords.remove(row);
    m_table->setRowToolTip(row, record ? rowPictureToolTip(*record) : QString());
    return true;
}

void MeasurementDocument::setRowPictureRecord(int row, const std::optional<exchange::PictureRecord> &record)
{
    if (!storeRowPicture(row, record))
        return;
    Q_EMIT rowPictureChanged(row);
    Q_EMIT rowPicturesChanged();
}

void MeasurementDocument::setRowPictureRecords(const exchange::RowPictures &byRow)
{
    QList<int> changed;
    for (int row = 1; row <= MeasurementTable::Rows; ++row) {
        const auto found = byRow.constFind(row);
        // Every row is visited: rows missing from byRow lose their record, so an empty map clears
        // them all, as newdata uses it.
        if (storeRowPicture(row, found == byRow.cend() ? std::nullopt : std::optional(*found)))
            changed << row;
    }
    for (int row : std::as_const(changed))
        Q_EMIT rowPictureChanged(row);
    // The per-row signals come first, then one rowPicturesChanged for the whole set, and none when
    // nothing changed.
    if (!changed.isEmpty())
        Q_EMIT rowPicturesChanged();
}

void MeasurementDocument::setRowWarning(int row, const QString &text)
{
    m_table->setRowWarning(row, text);
}

bool MeasurementDocument::rowOnOpenPicture(int row) const
{
    const auto record = rowPictureRecord(row);
    // False when the row has no record or no picture is open.
    return record && m_pictureRecord && exchange::samePicture(record->path, m_pictureRecord->path);
}

QString MeasurementDocument::rowPictureToolTip(const exchange::PictureRecord &record)
{
    QString text = record.fileName();
    if (record.size.isValid())
        text += QStringLiteral(", %1 x %2 pixels").arg(record.size.width()).arg(record.size.height());
    // The scale is added only when the record yields one, with up to six significant digits, as ",
    // 11.8 pixels per mm".
    if (const auto scale = record.pixelsPerMillimetre())
        text += QStringLiteral(", %1 pixels per mm").arg(*scale, 0, 'g', 6);
    if (record.mixed)
        text += QStringLiteral("\nJunctions clicked on more than one picture; the last was this one.");
    return text;
}
