/*
 * A parentless tool window, titled as the guide to the next point, that deletes itself when it is
 * closed.
 */
#include "guide/frmguide.h"

#include "app/venalis.h"

Frmguide::Frmguide(Venalis &app)
    : QWidget(nullptr, Qt::Tool)
    , m_app(app)
{
    setObjectName(QStringLiteral("Frmguide"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Guide - Next point to select"));
}

void Frmguide::load() { }

void Frmguide::clearwingpoints() { }

void Frmguide::showMarker(int) { }
