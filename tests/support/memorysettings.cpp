/*
 * A case-insensitive settings store: each key is folded to lower case for lookup, and the key's
 * spelling from its last write is kept beside the value. write records every attempt, failing ones
 * too. A key in failingKeys gets a Failure and leaves the stored value as it was. An absent key
 * reads as an empty string.
 */
#include "memorysettings.h"

QString MemorySettings::read(const QString &key) const
{
    return m_values.value(key.toLower()).second;
}

std::optional<Failure> MemorySettings::write(const QString &key, const QString &value)
{
    writes.append({key, value});
    if (failingKeys.contains(key.toLower()))
        return Failure {Failure::PathFileAccess, QStringLiteral("Path/File access error")};
    m_values.insert(key.toLower(), {key, value});
    return std::nullopt;
}

void MemorySettings::preset(const QString &key, const QString &value)
{
    m_values.insert(key.toLower(), {key, value});
}

void MemorySettings::remove(const QString &key)
{
    m_values.remove(key.toLower());
}

QString MemorySettings::storedKey(const QString &key) const
{
    return m_values.value(key.toLower()).first;
}
