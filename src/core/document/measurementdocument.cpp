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
    Q_EMIT batchStarted();
    for (int r = 0; r < rows.size() && r < MeasurementTable::Rows; ++r) {
        const QStringList &values = rows.at(r);
        for (int c = 0; c < values.size() && c < MeasurementTable::Columns; ++c)
            m_table->setText(r + 1, c + 1, values.at(c));
    }
    Q_EMIT batchFinished();
}

QSize MeasurementDocument::pictureSize() const
{
    return m_picture ? m_picture->size() : QSize();
}

void MeasurementDocument::setPicture(const QString &path, SharedWingPicture picture)
{
    m_picturePath = path;
    m_picture = std::move(picture);
    Q_EMIT pictureChanged();
}

void MeasurementDocument::clearPicture()
{
    if (!m_picture && m_picturePath.isEmpty())
        return;
    m_picturePath.clear();
    m_picture.reset();
    Q_EMIT pictureChanged();
}
