// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs quintavelo-render as a user would, and reads back what it wrote.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include "engine/motore.h"

#include "engine/parametri.h"

namespace quintavelo::prova {

struct esecuzione {
    int stato = -1;  // exit status; -1 when the process did not end normally
    QByteArray out, err;
};

inline esecuzione esegui_render(const QStringList& argomenti, int attesa_ms = 120000,
                                const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment(),
                                const QString& cartella = {}) {
    QProcess p;
    p.setProcessEnvironment(ambiente);
    if (!cartella.isEmpty()) p.setWorkingDirectory(cartella);
    p.start(QStringLiteral(QUINTAVELO_RENDER), argomenti);
    esecuzione e;
    if (!p.waitForFinished(attesa_ms) || p.exitStatus() != QProcess::NormalExit) return e;
    e.stato = p.exitCode();
    e.out = p.readAllStandardOutput();
    e.err = p.readAllStandardError();
    return e;
}

// The count grid text the renderer should write, from the engine's own grid.
inline QByteArray conti_attesi(const motore& m) {
    QByteArray t = QByteArray::number(m.xmin) + ' ' + QByteArray::number(m.xmax) + ' ' + QByteArray::number(m.ymin) +
                   ' ' + QByteArray::number(m.ymax) + '\n';
    for (int r = m.ymax; r >= m.ymin; --r) {
        QByteArrayList riga;
        for (int c = m.xmin; c <= m.xmax; ++c) riga += QByteArray::number(m.mappa.leggi(c, r));
        t += riga.join(' ') + '\n';
    }
    return t;
}

// A file's bytes, or "<missing>" when it cannot be read.
inline QByteArray contenuto(const QString& percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A boundary view in a multicolour scheme: many colours in every row.
inline insieme_parametri vista_bordo() {
    insieme_parametri p = parametri_predefiniti();
    p.ingr = 1e4;
    p.centrox = -0.743643887037151;
    p.centroy = 0.13182590420533;
    p.modo = 4;
    return p;
}

}  // namespace quintavelo::prova
