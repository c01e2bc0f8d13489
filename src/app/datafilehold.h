// Which data file this program holds, told to the other programs of the same user: a lock
// file for it in a private folder. Opening a data file that another running program holds
// is then said before the table is filled, since whichever saves last overwrites the other's
// work.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class MeasurementDocument;
class QLockFile;

class DataFileHold : public QObject
{
    Q_OBJECT

public:
    // Follows the document's data file: the one opened or saved last is held, none after a
    // new table. The lock files go into folder.
    DataFileHold(MeasurementDocument &document, const QString &folder, QObject *parent = nullptr);
    ~DataFileHold() override;

    // The process number of another running program that holds the data file at path.
    std::optional<qint64> heldElsewhere(const QString &path) const;
    QString heldPath() const { return m_path; }

private:
    void hold(const QString &path);
    QString lockPath(const QString &path) const;

    QString m_folder;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
