// What every fuzz target needs: stopping on a broken promise (so that the input is kept),
// Qt kept quiet but for fatal messages, and a folder for the files it reads.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// A broken promise of a reader is as bad as a crash: stop, so the input is kept.
inline void check(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// What Qt says about a damaged file would only drown the fuzzer's own output; a fatal
// message still stops the run.
inline void quiet(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        std::abort();
    }
}

// fuzz/run.sh names a folder of its own, which it removes even after a crash; otherwise one in
// memory where there is one.
inline QString memoryFolder()
{
    const QString given = qEnvironmentVariable("VENALIS_FUZZ_FOLDER");
    if (!given.isEmpty())
        return given;
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
}

} // namespace fuzz
