// The measurement table: 50 wings of seven junctions A to G, an x and a y cell each, the
// cursor where the next recorded click lands, and the flags that travel with the table.
// Rows and columns are counted from 1 as the user sees them; the model's indexes are 0-based.
#pragma once

#include "core/wing/wingtable.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>
#include <array>

class MeasurementTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int Rows = wing::Rows;
    static constexpr int Columns = wing::Columns;
    static constexpr int Junctions = wing::Junctions;

    explicit MeasurementTable(QObject *parent = nullptr);

    // The headings of row 0 and column 0, in the grid control's format-string form.
    static QString formatString();
    static QString columnHeading(int col);

    // The junction (1 = A ... 7 = G) whose x or y lies in a column.
    static int junctionOfColumn(int col) { return wing::junctionOfColumn(col); }
    static bool isYColumn(int col) { return wing::isYColumn(col); }

    QString text(int row, int col) const;
    // A row's cell texts in column order (rows from 1).
    QStringList rowValues(int row) const;
    void setText(int row, int col, const QString &text);
    QString currentText() const { return text(m_row, m_col); }
    void setCurrentText(const QString &value) { setText(m_row, m_col, value); }

    int row() const { return m_row; }
    int col() const { return m_col; }
    // Moving the cursor recolours the cell it leaves and the cell it enters.
    void setRow(int row);
    void setCol(int col);
    void setCursor(int row, int col);

    bool datasaved() const { return m_datasaved; }
    void setDatasaved(bool saved);
    QString datafilename() const { return m_datafilename; }
    void setDatafilename(const QString &fileName) { m_datafilename = fileName; }

    // Empties every cell, puts the cursor on (1, 1), marks the table saved and forgets the
    // data file name.
    void newdata();

    // The complete rows: fourteen cell texts joined by TAB, rows joined by CR LF, no line
    // end after the last; the empty text when no row is complete.
    QString gridtext() const;

    // The user clicked the current cell: a y cell moves the cursor to its x cell, and the
    // guide is told to mark that junction.
    void click();

    // Hides all junction markers (0) or hides them and shows marker k.
    void markJunction(int junction) { Q_EMIT junctionMarked(junction); }

    // The cursor's background: the nearest thing to the desktop's scroll-bar colour that
    // stays clearly visible in light and dark palettes. Only the cursor's cell is coloured,
    // with a text colour of its own that stays readable on it whatever colours the view
    // itself takes (a style sheet's, say); every other cell shows the view's own colours.
    static QColor cursorColour();
    static QColor cursorTextColour();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The tooltip of a row's heading (rows from 1); the empty text removes it.
    void setRowToolTip(int row, const QString &text);
    // What the shape check finds wrong with a row's wing: the heading shows a warning mark and
    // adds it to the tooltip; the empty text takes both away.
    void setRowWarning(int row, const QString &text);
    QString rowWarning(int row) const
    {
        return row >= 1 && row <= Rows ? m_rowWarnings[size_t(row - 1)] : QString();
    }

Q_SIGNALS:
    void cursorMoved(int row, int col);
    // 0: every marker hidden; 1 to 7: only the marker of that junction shown.
    void junctionMarked(int junction);
    void datasavedChanged(bool saved);

private:
    void cellChanged(int row, int col, const QList<int> &roles);

    std::array<std::array<QString, Columns>, Rows> m_cells;
    int m_row = 1;
    int m_col = 1;
    bool m_datasaved = true;
    QString m_datafilename;
    std::array<QString, Rows> m_rowToolTips;
    std::array<QString, Rows> m_rowWarnings;
};
