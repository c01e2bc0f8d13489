// One running program for each user and settings store: a program started while another runs
// on the same settings hands the files named on its command line to that one (which comes to
// the front) and ends, so that nobody mistakes a second, empty table for lost work. Two users,
// or two settings folders, never meet.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // The meeting place of the programs of one user on one settings store: a socket in the
    // user's own runtime folder where there is one.
    static QString serverName(const QString &user, const QString &settingsLocation);
    // The one for this process's user and the settings file it uses.
    static QString serverNameFor(const QString &settingsFile);

    explicit SingleInstance(const QString &serverName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Hands the files (absolute paths; none to only bring the running program to the front)
    // to a program already listening; true when it took them.
    bool handOver(const QStringList &files, int timeoutMs = 3000);
    // Listens for programs started later; a place left by a program that ended without
    // closing it is taken over. False when it cannot listen (the program then runs alone).
    bool listen();
    bool isListening() const;

Q_SIGNALS:
    // A later program handed these files over (perhaps none): show the main window and open
    // them.
    void filesHandedOver(const QStringList &files);

private:
    void receive(QLocalSocket *socket);

    QString m_name;
    QLocalServer *m_server = nullptr;
};
