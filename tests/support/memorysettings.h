// A settings store in memory that records every write in order.
#pragma once

#include "core/settings/settingsstore.h"

#include <QMap>
#include <QPair>
#include <QSet>

class MemorySettings : public SettingsStore
{
public:
    QString read(const QString &key) const override;
    std::optional<Failure> write(const QString &key, const QString &value) override;
    bool hasAnyValue() const override { return !m_values.isEmpty(); }

    // Sets a value without recording it as a write of the program.
    void preset(const QString &key, const QString &value);
    void remove(const QString &key);
    // The key as it is stored (its case as last written).
    QString storedKey(const QString &key) const;

    QList<QPair<QString, QString>> writes;
    QSet<QString> failingKeys; // lower case

private:
    QMap<QString, QPair<QString, QString>> m_values; // lower-case key -> stored key, value
};
