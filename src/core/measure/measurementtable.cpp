/*
 * Holds the measurement cells as a Qt table model, with a 1-based cursor that views show by
 * colouring one cell. Setters check range and equality first and signal only on a real change.
 * Cell and cursor edits reach views through cellChanged, which turns 1-based positions into model
 * indexes. Headings come from one packed string, and per-row tooltips and warnings feed the
 * vertical header.
 */
#include "core/measure/measurementtable.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPalette>

namespace {
// Section 0, split on '|', gives an empty entry and then the column labels; section 1 gives an
// empty entry and then the row labels, so entry n labels column or row n.
const QString headings = QStringLiteral("|A(x)|A(y)|B(x)|B(y)|C(x)|C(y)|D(x)|D(y)|E(x)|E(Y)|F(x)|F(y)|G(x)|G("
                                        "y);|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|"
                                        "16|17|18|19|20|21|22|23|24|25|26|27|28|29|30|31|32|33|34|35|36|37|"
                                        "38|39|40|41|42|43|44|45|46|47|48|49|50");

QStringList sectionTexts(int part)
{
    return headings.section(QLatin1Char(';'), part, part).split(QLatin1Char('|'));
}
} // namespace

MeasurementTable::MeasurementTable(QObject *parent)
    : QAbstractTableModel(parent)
{ }

QString MeasurementTable::formatString()
{
    return headings;
}

QString MeasurementTable::columnHeading(int col)
{
    static const QStringList columns = sectionTexts(0);
    return col >= 0 && col < columns.size() ? columns.at(col) : QString();
}

QString MeasurementTable::text(int row, int col) const
{
    if (row < 1 || row > Rows || col < 1 || col > Columns)
        return {};
    return m_cells[row - 1][col - 1];
}

QStringList MeasurementTable::rowValues(int row) const
{
    // A row outside 1..Rows gives an empty list, not a row of empty texts.
    if (row < 1 || row > Rows)
        return {};
    const auto &cells = m_cells[row - 1];
    return QStringList(cells.begin(), cells.end());
}

void MeasurementTable::setText(int row, int col, const QString &value)
{
    if (row < 1 || row > Rows || col < 1 || col > Columns)
        return;
    // Writing the same text again emits nothing, so it causes no repaint.
    if (m_cells[row - 1][col - 1] == value)
        return;
    m_cells[row - 1][col - 1] = value;
    cellChanged(row, col, {Qt::DisplayRole});
}

void MeasurementTable::cellChanged(int row, int col, const QList<int> &roles)
{
    const QModelIndex cell = index(row - 1, col - 1);
    Q_EMIT dataChanged(cell, cell, roles);
}

void MeasurementTable::setCursor(int row, int col)
{
    // Out-of-range positions are clamped, not refused: setCursor(0, 20) lands on row 1, column
    // Columns.
    row = std::clamp(row, 1, int(Rows));
    col = std::clamp(col, 1, int(Columns));
    if (row == m_row && col == m_col)
        return;
    const int oldRow = m_row;
    const int oldCol = m_col;
    m_row = row;
    m_col = col;
    // Both cells repaint because only the cursor's cell answers the background and foreground
    // roles.
    cellChanged(oldRow, oldCol, {Qt::BackgroundRole, Qt::ForegroundRole});
    cellChanged(m_row, m_col, {Qt::BackgroundRole, Qt::ForegroundRole});
    Q_EMIT cursorMoved(m_row, m_col);
}

void MeasurementTable::setRow(int row)
{
    setCursor(row, m_col);
}

void MeasurementTable::setCol(int col)
{
    setCursor(m_row, col);
}

void MeasurementTable::setDatasaved(bool saved)
{
    if (m_datasaved == saved)
        return;
    m_datasaved = saved;
    Q_EMIT datasavedChanged(saved);
}

void MeasurementTable::newdata()
{
    beginResetModel();
    for (auto &row : m_cells)
        row.fill(QString());
    endResetModel();
    // The cursor moves after the reset, and setCol then setRow can emit cursorMoved twice.
    // datasavedChanged fires only if the table was unsaved, and the file name is cleared without a
    // signal.
    setCol(1);
    setRow(1);
    setDatasaved(true);
    m_datafilename.clear();
}

QString MeasurementTable::gridtext() const
{
    QString result;
    for (int row = 1; row <= Rows; ++row) {
        const QStringList values = rowValues(row);
        // Rows that wing::isComplete rejects are left out entirely, so a separator goes only
        // between kept rows.
        if (!wing::isComplete(values))
            continue;
        if (!result.isEmpty())
            result += QLatin1String("\r\n");
        result += values.join(QLatin1Char('\t'));
    }
    return result;
}

void MeasurementTable::click()
{
    // Every marker is hidden before the cursor shifts, and then only the current junction's marker
    // is shown.
    markJunction(0);
    if (isYColumn(m_col))
        setCol(m_col - 1);
    markJunction(junctionOfColumn(m_col));
}

QColor MeasurementTable::cursorColour()
{
    const QPalette palette = QGuiApplication::palette();
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    // A grey between the cell background and the text, like a scroll-bar trough.
    const double share = 0.24;
    // Mixes 24% of the way from base to text: a white base with black text gives 0.76 per channel,
    // and a 0.1 base with 0.9 text gives 0.292.
    return QColor::fromRgbF(base.redF() + (text.redF() - base.redF()) * share,
        base.greenF() + (text.greenF() - base.greenF()) * share,
        base.blueF() + (text.blueF() - base.blueF()) * share);
}

// The light mix above has lightness 0.76 and so takes black text; the dark one, at 0.292, takes
// white.
QColor MeasurementTable::cursorTextColour()
{
    // Black or white, whichever stands out more from the cursor's background.
    return cursorColour().lightnessF() > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

int MeasurementTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Rows;
}

int MeasurementTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QVariant MeasurementTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Model indexes are 0-based; text() and the cursor use 1-based positions.
    const int row = index.row() + 1;
    const int col = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return text(row, col);
    case Qt::BackgroundRole:
        return row == m_row && col == m_col ? QVariant(cursorColour()) : QVariant();
    case Qt::ForegroundRole:
        return row == m_row && col == m_col ? QVariant(cursorTextColour()) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant MeasurementTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && section >= 0 && section < Rows) {
        const QString &warning = m_rowWarnings[size_t(section)];
        // The tooltip joins the row's tooltip and warning with a newline and drops whichever is
        // empty, so either one alone gives a single line.
        if (role == Qt::ToolTipRole && !(m_rowToolTips[size_t(section)].isEmpty() && warning.isEmpty())) {
            QStringList lines {m_rowToolTips[size_t(section)], warning};
            lines.removeAll(QString());
            return lines.join(QLatin1Char('\n'));
        }
        if (role == Qt::DecorationRole && !warning.isEmpty())
            return QIcon(QStringLiteral(":/icons/shapewarning.svg"));
    }
    // Other roles fall back to the base class. Display labels take entry section + 1 because each
    // label list starts with an empty entry.
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return columnHeading(section + 1);
    static const QStringList rows = sectionTexts(1);
    return section + 1 < rows.size() ? rows.at(section + 1) : QString();
}

Qt::ItemFlags MeasurementTable::flags(const QModelIndex &index) const
{
    // Cells change only through recording and data files, never by typing.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void MeasurementTable::setRowWarning(int row, const QString &text)
{
    if (row < 1 || row > Rows || m_rowWarnings[size_t(row - 1)] == text)
        return;
    m_rowWarnings[size_t(row - 1)] = text;
    // Header sections are 0-based, so row r refreshes section r - 1, which redraws both the mark
    // and the tooltip.
    Q_EMIT headerDataChanged(Qt::Vertical, row - 1, row - 1);
}

void MeasurementTable::setRowToolTip(int row, const QString &text)
{
    if (row < 1 || row > Rows || m_rowToolTips[size_t(row - 1)] == text)
        return;
    m_rowToolTips[size_t(row - 1)] = text;
    Q_EMIT headerDataChanged(Qt::Vertical, row - 1, row - 1);
}
