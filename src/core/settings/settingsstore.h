// The per-user settings store as the program uses it: text values under section "screen",
// key names compared without regard to letter case, a missing key read as the empty text.
#pragma once

#include "core/desktop/failure.h"

#include <QList>
#include <QRectF>
#include <QSettings>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    // The text stored under a key of section "screen"; the empty text when there is none.
    virtual QString read(const QString &key) const = 0;
    // Stores the text under the key as the caller spells it, replacing any key that
    // differs from it only in letter case.
    virtual std::optional<Failure> write(const QString &key, const QString &value) = 0;
    // Whether section "screen" holds any value at all.
    virtual bool hasAnyValue() const = 0;

    // True only the first time it is asked in a session: a damaged settings file is reported
    // once, however many of its values are bad.
    bool firstReadFailure() const { return !std::exchange(m_readFailureSeen, true); }

private:
    mutable bool m_readFailureSeen = false;
};

class IniSettingsStore : public SettingsStore
{
public:
    // $XDG_CONFIG_HOME/Venalis/Venalis.ini (or the platform's equivalent).
    IniSettingsStore();
    explicit IniSettingsStore(const QString &fileName);

    QString fileName() const;

    QString read(const QString &key) const override;
    // A store that cannot be written (a full disk, a read-only folder) reports so once: the
    // later writes of the session are still tried, and their failures are not reported again.
    // A settings file that cannot be parsed would never be written again: the first write sets
    // it aside under a name of its own beside it, starts a fresh file with the values that
    // could be read, and reports that once.
    std::optional<Failure> write(const QString &key, const QString &value) override;
    bool hasAnyValue() const override;

    // Whether a write has failed in this session.
    bool writeFailed() const;

private:
    QString groupName() const;
    QString storedKey(const QString &key) const;
    std::optional<Failure> setAsideDamagedFile();

    std::unique_ptr<QSettings> m_settings;
    bool m_writeFailed = false;
};

// Writes a window's layout: name + "top", "left", "width", "height", in that order. Note the
// argument order: top before left. Every write is attempted; the failures come back.
QList<Failure> savescreen(
    SettingsStore &store, const QString &name, qint32 top, qint32 left, qint32 width, qint32 height);

// No screen places a window this far from its origin: screens keep to 16-bit pixel
// coordinates, under 491,505 twips at 96 DPI; this leaves room for screens down to 47 DPI.
inline constexpr double maximumLayoutTwips = 1'000'000;

// Reads one layout key as a number of twips. Not a number: TypeMismatch; a number beyond
// maximumLayoutTwips either way: Overflow.
std::optional<double> readTwips(const SettingsStore &store, const QString &key, Failure *failure);

// Reads name + "left", "top", "width" and "height" as numbers of twips, all four or none.
struct LayoutRead
{
    std::optional<QRectF> twips; // x = left, y = top
    Failure failure;
};
LayoutRead readLayout(const SettingsStore &store, const QString &name);

// Reads one key as a number of twips.
std::optional<double> readNumber(const SettingsStore &store, const QString &key, Failure *failure);

// Reads one key as "True" or "False" in any letter case.
std::optional<bool> readBoolean(const SettingsStore &store, const QString &key, Failure *failure);

Failure typeMismatch();
Failure overflow();
