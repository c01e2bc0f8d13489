/*
 * Shows the shape-check verdicts of a watch in a table, one row per verdict, and rebuilds the
 * whole table each time the watch reports a new check. The first cell of each row keeps the wing
 * number in its user data. A click or activation on any cell of that row reads the number back and
 * emits it as the chosen wing. A summary line above the table counts the wings and the flagged
 * ones and names the reference the check used.
 */
#include "windows/checkwingswindow.h"

#include "core/document/measurementdocument.h"
#include "core/shape/shapewatch.h"
#include "windows/windowcontext.h"

#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Column order of the table; Columns is their count and sizes the table.
enum Column { Wing, Picture, Distance, SizePixels, SizeMillimetres, Status, Reason, Columns };

// A number shown with the decimals given; empty for none.
QTableWidgetItem *numberItem(const std::optional<double> &value, int decimals)
{
    // The new item is handed to the table by setItem, which takes ownership of it.
    auto *item = new QTableWidgetItem;
    if (value) {
        item->setText(QString::number(*value, 'f', decimals));
    }
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}
} // namespace

CheckWingsWindow::CheckWingsWindow(WindowContext &context, const ShapeWatch &watch)
    : QWidget(nullptr, Qt::Window)
    , m_context(context)
    , m_watch(watch)
{
    setObjectName(QStringLiteral("frmcheck"));
    // Closing the window destroys it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Check wings"));
    setWindowIcon(QIcon(QStringLiteral(":/logo/venalis.svg")));

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblReference"));
    m_summary->setWordWrap(true);
    m_list = new QTableWidget(0, Columns, this);
    m_list->setObjectName(QStringLiteral("CheckWingsList"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("Wing"), QStringLiteral("Picture"),
        QStringLiteral("Distance"), QStringLiteral("Size (px)"), QStringLiteral("Size (mm)"),
        QStringLiteral("Status"), QStringLiteral("Reason")});
    m_list->verticalHeader()->hide();
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setWordWrap(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_list);
    resize(820, 420);

    // A click or Enter on a wing chooses it.
    const auto choose = [this](int listRow) {
        // The wing number comes from the Wing cell's user data, not from the list row, and a row
        // without that cell emits nothing.
        if (QTableWidgetItem *item = m_list->item(listRow, Wing))
            Q_EMIT wingChosen(item->data(Qt::UserRole).toInt());
    };
    connect(m_list, &QTableWidget::cellClicked, this, [choose](int listRow) { choose(listRow); });
    connect(m_list, &QTableWidget::cellActivated, this, [choose](int listRow) { choose(listRow); });
    // Every new check runs refresh, which rebuilds the whole table.
    connect(&watch, &ShapeWatch::checked, this, &CheckWingsWindow::refresh);
    // Fills the table once at creation, so it shows the latest check before the next one arrives.
    refresh();
}

void CheckWingsWindow::refresh()
{
    const shape::Check &check = m_watch.check();
    const MeasurementDocument &document = m_context.document;
    int flagged = 0;
    // The wing of the current row is read before the cells are replaced, so the same wing can be
    // made current again even if its row moved.
    const int chosen = m_list->currentRow() >= 0 && m_list->item(m_list->currentRow(), Wing)
        ? m_list->item(m_list->currentRow(), Wing)->data(Qt::UserRole).toInt()
        : 0;
    // Growing or trimming the row count first lets every cell of every row be replaced by a fresh
    // item below.
    m_list->setRowCount(int(check.verdicts.size()));
    for (int i = 0; i < int(check.verdicts.size()); ++i) {
        const shape::Verdict &v = check.verdicts.at(i);
        flagged += v.flagged() ? 1 : 0;
        auto *wing = new QTableWidgetItem(QString::number(v.wing));
        wing->setData(Qt::UserRole, v.wing);
        wing->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (v.flagged())
            wing->setIcon(QIcon(QStringLiteral(":/icons/shapewarning.svg")));
        // A wing without a picture record shows an empty picture cell with no tooltip.
        const auto picture = document.rowPictureRecord(v.wing);
        auto *pictureItem = new QTableWidgetItem(picture ? picture->fileName() : QString());
        if (picture)
            pictureItem->setToolTip(MeasurementDocument::rowPictureToolTip(*picture));
        auto *status = new QTableWidgetItem(shape::statusName(v.status));
        auto *reason = new QTableWidgetItem(v.reason);
        reason->setToolTip(v.reason);
        m_list->setItem(i, Wing, wing);
        m_list->setItem(i, Picture, pictureItem);
        m_list->setItem(i, Distance, numberItem(v.distance, 4));
        m_list->setItem(i, SizePixels, numberItem(v.sizePixels, 1));
        m_list->setItem(i, SizeMillimetres, numberItem(v.sizeMillimetres, 3));
        m_list->setItem(i, Status, status);
        m_list->setItem(i, Reason, reason);
        // Puts the current cell back on the wing that was current before the rebuild.
        if (v.wing == chosen)
            m_list->setCurrentCell(i, Wing);
    }
    // Widths follow the new texts, so long reasons and file names are not cut until the stretched
    // last column.
    m_list->resizeColumnsToContents();
    // The summary names either the guide drawing, along with the number of complete wings below
    // which it is used, or the mean shape as the reference.
    const QString reference = check.referenceIsGuide
        ? QStringLiteral("Reference: the guide drawing (fewer than %1 complete wings)")
              .arg(shape::wingsForOwnReference)
        : QStringLiteral("Reference: the mean shape of the complete wings");
    m_summary->setText(
        QStringLiteral("%1 wings, %2 flagged. %3.").arg(check.verdicts.size()).arg(flagged).arg(reference));
}
