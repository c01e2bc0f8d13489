// The Check wings window: every wing of the table with its shape check (distance to the
// reference, centroid size in pixels and millimetres, status and the reason in words).
// Choosing a wing asks for it; the application puts the cursor on it and shows its picture.
#pragma once

#include <QWidget>

class QLabel;
class QTableWidget;
class ShapeWatch;
struct WindowContext;

class CheckWingsWindow : public QWidget
{
    Q_OBJECT

public:
    CheckWingsWindow(WindowContext &context, const ShapeWatch &watch);

    QTableWidget *list() const { return m_list; }
    // Fills the list from the watch's latest check.
    void refresh();

Q_SIGNALS:
    // The user chose the wing of this row of the table.
    void wingChosen(int row);

private:
    WindowContext &m_context;
    const ShapeWatch &m_watch;
    QLabel *m_summary = nullptr;
    QTableWidget *m_list = nullptr;
};
