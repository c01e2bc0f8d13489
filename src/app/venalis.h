// The application object: owns the main window, hands out the companion windows (creating
// them hidden on first use and forgetting them when they close) and holds the few values
// that are program-wide.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>

class Desktop;
class SettingsStore;
class frmdata;
class frmwing;
class Frmguide;
class Frmnavi;
class frmSplash;

class Venalis : public QObject
{
    Q_OBJECT

public:
    Venalis(Desktop &desktop, SettingsStore &settings, QObject *parent = nullptr);
    ~Venalis() override;

    Desktop &desktop() const { return m_desktop; }
    SettingsStore &settings() const { return m_settings; }

    // The standard scroll bar thickness in twips, taken by the splash at every creation.
    std::int16_t scrollbarsize() const { return m_scrollbarsize; }
    void setScrollbarsize(std::int16_t twips) { m_scrollbarsize = twips; }

    // Referring to a window creates it, hidden, and runs its load steps; the existing...()
    // forms only look.
    frmdata *mainWindow();
    frmwing *wingWindow();
    Frmguide *guideWindow();
    Frmnavi *naviWindow();
    frmSplash *splash();

    frmdata *existingMainWindow() const;
    frmwing *existingWingWindow() const;
    Frmguide *existingGuideWindow() const;
    Frmnavi *existingNaviWindow() const;
    frmSplash *existingSplash() const;

    // Program start: the splash first, which hands over to the main window.
    void start();

private:
    Desktop &m_desktop;
    SettingsStore &m_settings;
    std::int16_t m_scrollbarsize = 0;
    QPointer<frmdata> m_main;
    QPointer<frmwing> m_wing;
    QPointer<Frmguide> m_guide;
    QPointer<Frmnavi> m_navi;
    QPointer<frmSplash> m_splash;
};
