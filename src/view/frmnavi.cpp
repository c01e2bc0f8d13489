/*
 * A parentless tool window titled Navigation that deletes itself when it is closed.
 */
#include "view/frmnavi.h"

#include "app/venalis.h"

Frmnavi::Frmnavi(Venalis &app)
    : QWidget(nullptr, Qt::Tool)
    , m_app(app)
{
    setObjectName(QStringLiteral("Frmnavi"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Navigation"));
}

void Frmnavi::load() { }
