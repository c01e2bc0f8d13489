/*
 * Keeps the program's settings as text in an INI file through QSettings. Both the section and the
 * keys are matched without regard to case, so a file written with other capitals still reads. read
 * looks a key up as it is stored in the file. write first sets aside a file that cannot be parsed,
 * then drops any case variant of the key, stores the value and syncs, reporting a failed write
 * only once per session. The free functions work on any SettingsStore: they turn stored text into
 * numbers, booleans and twips and record the kind of failure.
 */
#include "core/settings/settingsstore.h"

#include "core/settings/settingskeys.h"

#include "core/units/units.h"

#include <QDateTime>
#include <QFile>
#include <QVariant>
#include <cmath>

namespace {
const QString sectionName = QStringLiteral("screen");
}

Failure typeMismatch()
{
    return {Failure::TypeMismatch, QStringLiteral("Type mismatch")};
}

Failure overflow()
{
    return {Failure::Overflow, QStringLiteral("Overflow")};
}

IniSettingsStore::IniSettingsStore()
    : m_settings(std::make_unique<QSettings>(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Venalis"), QStringLiteral("Venalis")))
{ }

IniSettingsStore::IniSettingsStore(const QString &fileName)
    : m_settings(std::make_unique<QSettings>(fileName, QSettings::IniFormat))
{ }

QString IniSettingsStore::fileName() const
{
    return m_settings->fileName();
}

// Returns the section's spelling as it appears in the file when it matches "screen" in any case,
// so reads and writes reach that section.
QString IniSettingsStore::groupName() const
{
    const QStringList groups = m_settings->childGroups();
    for (const QString &group : groups) {
        if (group.compare(sectionName, Qt::CaseInsensitive) == 0)
            return group;
    }
    return sectionName;
}

// Returns empty text when no key matches, and read then gives empty text.
QString IniSettingsStore::storedKey(const QString &key) const
{
    m_settings->beginGroup(groupName());
    const QStringList keys = m_settings->childKeys();
    m_settings->endGroup();
    for (const QString &stored : keys) {
        if (stored.compare(key, Qt::CaseInsensitive) == 0)
            return stored;
    }
    return {};
}

QString IniSettingsStore::read(const QString &key) const
{
    const QString stored = storedKey(key);
    if (stored.isEmpty())
        return {};
    // The group is entered again because storedKey has already left it.
    m_settings->beginGroup(groupName());
    const QString value = m_settings->value(stored).toString();
    m_settings->endGroup();
    return value;
}

std::optional<Failure> IniSettingsStore::setAsideDamagedFile()
{
    const QString file = m_settings->fileName();
    // Every value is copied out before the QSettings is dropped, so the values can be written into
    // the fresh file afterwards.
    QList<std::pair<QString, QVariant>> readable;
    const QStringList keys = m_settings->allKeys();
    for (const QString &key : keys)
        readable.append({key, m_settings->value(key)});
    m_settings.reset();

    // Named so that it is plainly the damaged one and no later session's copy replaces it.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = file + QStringLiteral(".damaged-") + stamp;
    // If a file from the same second already exists, -2, -3 and so on are added until a name is
    // free.
    for (int n = 2; QFile::exists(aside); ++n)
        aside = file + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    QFile damaged(file);
    const bool setAside = damaged.rename(aside);
    const QString reason = setAside
        ? QStringLiteral("The settings file %1 was damaged. It was kept as %2 and a new one was written.")
              .arg(file, aside)
        : QStringLiteral("The settings file %1 is damaged and could not be set aside: %2")
              .arg(file, damaged.errorString());

    m_settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    // The values are copied only when the damaged file has moved away; otherwise the new QSettings
    // reads that same damaged file.
    if (setAside) {
        for (const auto &[key, value] : std::as_const(readable))
            m_settings->setValue(key, value);
    }
    // A failure is always returned, carrying the text that says what happened to the file.
    return Failure {Failure::PathFileAccess, QStringLiteral("Path/File access error"), reason};
}

std::optional<Failure> IniSettingsStore::write(const QString &key, const QString &value)
{
    std::optional<Failure> setAside;
    // FormatError means the file could not be parsed, so it is set aside before this first write.
    if (m_settings->status() == QSettings::FormatError)
        setAside = setAsideDamagedFile();
    m_settings->beginGroup(groupName());
    const QStringList keys = m_settings->childKeys();
    // Keys that differ from this one only in case are removed, so a later read finds a single
    // match.
    for (const QString &stored : keys) {
        if (stored != key && stored.compare(key, Qt::CaseInsensitive) == 0)
            m_settings->remove(stored);
    }
    m_settings->setValue(key, value);
    m_settings->endGroup();
    m_settings->sync();
    // After a set-aside, its report is returned in place of this write's own failure, and
    // m_writeFailed still records whether this write failed.
    if (setAside && !m_writeFailed) {
        m_writeFailed = m_settings->status() != QSettings::NoError;
        return setAside;
    }
    // Once m_writeFailed is set, later failures return nothing, so a failed store is reported once
    // per session.
    if (m_settings->status() == QSettings::NoError || m_writeFailed)
        return std::nullopt;
    m_writeFailed = true;
    return Failure {Failure::PathFileAccess, QStringLiteral("Path/File access error")};
}

bool IniSettingsStore::writeFailed() const
{
    return m_writeFailed;
}

bool IniSettingsStore::hasAnyValue() const
{
    m_settings->beginGroup(groupName());
    const bool any = !m_settings->childKeys().isEmpty();
    m_settings->endGroup();
    return any;
}

QList<Failure> savescreen(
    SettingsStore &store, const QString &name, qint32 top, qint32 left, qint32 width, qint32 height)
{
    QList<Failure> failures;
    const std::pair<QString, qint32> values[]
        = {{settingskeys::top(name), top}, {settingskeys::left(name), left},
            {settingskeys::width(name), width}, {settingskeys::height(name), height}};
    for (const auto &[key, value] : values) {
        // A failure does not stop the loop, so each of the four keys is tried.
        if (auto failure = store.write(key, QString::number(value)))
            failures.append(*failure);
    }
    return failures;
}

std::optional<double> readNumber(const SettingsStore &store, const QString &key, Failure *failure)
{
    const auto number = parseNumber(store.read(key));
    if (!number && failure)
        *failure = typeMismatch();
    return number;
}

std::optional<bool> readBoolean(const SettingsStore &store, const QString &key, Failure *failure)
{
    const auto value = parseBoolean(store.read(key));
    if (!value && failure)
        *failure = typeMismatch();
    return value;
}

std::optional<double> readTwips(const SettingsStore &store, const QString &key, Failure *failure)
{
    const auto number = readNumber(store, key, failure);
    // For example, 1,500,000 gives Overflow, while -999,999 passes.
    if (number && std::abs(*number) > maximumLayoutTwips) {
        if (failure)
            *failure = overflow();
        return std::nullopt;
    }
    return number;
}

LayoutRead readLayout(const SettingsStore &store, const QString &name)
{
    LayoutRead result;
    // All four reads share one failure slot, so the failure of the last bad key remains. For
    // example, with left not a number and height too large, the result is Overflow.
    const auto left = readTwips(store, settingskeys::left(name), &result.failure);
    const auto top = readTwips(store, settingskeys::top(name), &result.failure);
    const auto width = readTwips(store, settingskeys::width(name), &result.failure);
    const auto height = readTwips(store, settingskeys::height(name), &result.failure);
    if (left && top && width && height)
        result.twips = QRectF(*left, *top, *width, *height);
    return result;
}
