// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs quintavelo-render as a user would, and reads back what it wrote.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>

namespace quintavelo::prova {

struct esecuzione {
    int stato = -1;  // exit status; -1 when the process did not end normally
    QByteArray out, err;
};

inline esecuzione esegui_render(const QStringList& argomenti, int attesa_ms = 120000) {
    QProcess p;
    p.start(QStringLiteral(QUINTAVELO_RENDER), argomenti);
    esecuzione e;
    if (!p.waitForFinished(attesa_ms) || p.exitStatus() != QProcess::NormalExit) return e;
    e.stato = p.exitCode();
    e.out = p.readAllStandardOutput();
    e.err = p.readAllStandardError();
    return e;
}

// A file's bytes, or "<missing>" when it cannot be read.
inline QByteArray contenuto(const QString& percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace quintavelo::prova
