#include "core/document/measurementdocument.h"

#include "core/measure/measurementtable.h"

#include <QUndoStack>

MeasurementDocument::MeasurementDocument(QObject *parent)
    : QObject(parent)
    , m_table(new MeasurementTable(this))
    , m_undoStack(new QUndoStack(this))
{
    connect(m_table, &MeasurementTable::cursorMoved, this, &MeasurementDocument::cursorMoved);
    connect(m_table, &MeasurementTable::junctionMarked, this, &MeasurementDocument::junctionMarked);
    connect(m_table, &MeasurementTable::datasavedChanged, this, &MeasurementDocument::datasavedChanged);
    connect(m_table, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
            if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole))
                return;
            for (int r = from.row(); r <= to.row(); ++r) {
                for (int c = from.column(); c <= to.column(); ++c)
                    Q_EMIT cellChanged(r + 1, c + 1);
            }
        });
    connect(m_table, &QAbstractItemModel::modelReset, this, &MeasurementDocument::tableReset);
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

void MeasurementDocument::setText(int row, int col, const QString &text)
{
    m_table->setText(row, col, text);
}

QString MeasurementDocument::gridtext() const
{
    return m_table->gridtext();
}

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
    m_table->newdata();
    setRowPictureRecords({});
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
    for (int r = 0; r < rows.size() && r < MeasurementTable::Rows; ++r) {
        const QStringList &values = rows.at(r);
        for (int c = 0; c < values.size() && c < MeasurementTable::Columns; ++c)
            m_table->setText(r + 1, c + 1, values.at(c));
    }
}

QSize MeasurementDocument::pictureSize() const
{
    return m_picture ? m_picture->size() : QSize();
}

void MeasurementDocument::setPicture(const QString &path, SharedWingPicture picture)
{
    m_picturePath = path;
    m_picture = std::move(picture);
    // The header gives the resolution; the size is the decoded picture's, which is what the
    // recorded pixels refer to.
    exchange::PictureRecord record
        = exchange::readPictureRecord(path).value_or(exchange::PictureRecord {path, QSize()});
    record.path = path;
    if (m_picture)
        record.size = m_picture->size();
    m_pictureRecord = record;
    Q_EMIT pictureChanged();
}

void MeasurementDocument::clearPicture()
{
    if (!m_picture && m_picturePath.isEmpty())
        return;
    m_picturePath.clear();
    m_picture.reset();
    m_pictureRecord.reset();
    Q_EMIT pictureChanged();
}

std::optional<exchange::PictureRecord> MeasurementDocument::rowPictureRecord(int row) const
{
    const auto found = m_rowPictures.constFind(row);
    if (found == m_rowPictures.cend())
        return std::nullopt;
    return *found;
}

void MeasurementDocument::setRowPicture(int row, const std::optional<exchange::PictureRecord> &record)
{
    if (record)
        m_rowPictures.insert(row, *record);
    else
        m_rowPictures.remove(row);
    m_table->setRowToolTip(row, record ? rowPictureToolTip(*record) : QString());
}

void MeasurementDocument::setRowPictureRecords(const exchange::RowPictures &byRow)
{
    if (byRow == m_rowPictures)
        return;
    const QList<int> before = m_rowPictures.keys();
    for (int row : before)
        setRowPicture(row, std::nullopt);
    for (auto it = byRow.cbegin(); it != byRow.cend(); ++it) {
        if (it.key() >= 1 && it.key() <= MeasurementTable::Rows)
            setRowPicture(it.key(), it.value());
    }
    Q_EMIT rowPicturesChanged();
}

void MeasurementDocument::junctionRecordedOnPicture(int row, bool rowHadValues)
{
    if (!m_pictureRecord || row < 1 || row > MeasurementTable::Rows)
        return;
    const auto after = exchange::rowPictureAfterJunction(rowPictureRecord(row), rowHadValues, *m_pictureRecord);
    if (rowPictureRecord(row) == after)
        return;
    setRowPicture(row, after);
    Q_EMIT rowPicturesChanged();
}

QString MeasurementDocument::rowPictureToolTip(const exchange::PictureRecord &record)
{
    QString text = record.fileName();
    if (record.size.isValid())
        text += QStringLiteral(", %1 x %2 pixels").arg(record.size.width()).arg(record.size.height());
    if (const auto scale = record.pixelsPerMillimetre())
        text += QStringLiteral(", %1 pixels per mm").arg(*scale, 0, 'g', 6);
    if (record.mixed)
        text += QStringLiteral("\nJunctions clicked on more than one picture; the last was this one.");
    return text;
}
