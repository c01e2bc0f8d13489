/*
 * A parentless tool window that deletes itself when it is closed; opening a picture gives it a new
 * title.
 */
#include "view/frmwing.h"

#include "app/venalis.h"

frmwing::frmwing(Venalis &app)
    : QWidget(nullptr, Qt::Tool)
    , m_app(app)
{
    setObjectName(QStringLiteral("frmwing"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Quillet"));
}

void frmwing::load() { }
