#include "app/venalis.h"

#include "windows/guidewindow.h"
#include "windows/mainwindow.h"
#include "windows/splashwindow.h"
#include "windows/navigationwindow.h"
#include "windows/picturewindow.h"

Venalis::Venalis(Desktop &desktop, SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_desktop(desktop)
    , m_settings(settings)
{ }

// A window is known to the program before its load steps run, so that a load step that refers
// to other windows (which may refer back) finds it instead of creating a second one.

Venalis::~Venalis()
{
    // Companion windows first: their unload steps may still talk to the main window.
    delete m_splash.data();
    delete m_wing.data();
    delete m_guide.data();
    delete m_navi.data();
    delete m_main.data();
}

frmdata *Venalis::mainWindow()
{
    if (!m_main) {
        m_main = new frmdata(*this);
        m_main->load();
    }
    return m_main;
}

frmwing *Venalis::wingWindow()
{
    if (!m_wing) {
        m_wing = new frmwing(*this);
        m_wing->load();
    }
    return m_wing;
}

Frmguide *Venalis::guideWindow()
{
    if (!m_guide) {
        m_guide = new Frmguide(*this);
        m_guide->load();
    }
    return m_guide;
}

Frmnavi *Venalis::naviWindow()
{
    if (!m_navi) {
        m_navi = new Frmnavi(*this);
        m_navi->load();
    }
    return m_navi;
}

frmSplash *Venalis::splash()
{
    if (!m_splash) {
        m_splash = new frmSplash(*this);
        m_splash->load();
    }
    return m_splash;
}

frmdata *Venalis::existingMainWindow() const
{
    return m_main;
}

frmwing *Venalis::existingWingWindow() const
{
    return m_wing;
}

Frmguide *Venalis::existingGuideWindow() const
{
    return m_guide;
}

Frmnavi *Venalis::existingNaviWindow() const
{
    return m_navi;
}

frmSplash *Venalis::existingSplash() const
{
    return m_splash;
}

void Venalis::start()
{
    splash()->show();
}
