// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render_codifica.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QStringList>
#include <charconv>

#include "engine/veloce/veloce.h"
#include "files/salvataggio.h"

namespace quintavelo {

namespace {

void aggiungi(QByteArray& t, int v) {
    char buf[12];
    t.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr - buf);
}

// The count grid over the drawing area, top row first.
QByteArray testo_conti(const motore& m) {
    QByteArray t;
    t.reserve((m.xmax - m.xmin + 1) * (m.ymax - m.ymin + 1) * 5 + 32);
    for (int v : {int(m.xmin), int(m.xmax), int(m.ymin), int(m.ymax)}) {
        aggiungi(t, v);
        t += ' ';
    }
    t.chop(1);
    t += '\n';
    for (int riga = m.ymax; riga >= m.ymin; --riga) {
        for (int col = m.xmin; col <= m.xmax; ++col) {
            aggiungi(t, m.mappa.leggi(col, riga));
            if (col < m.xmax) t += ' ';
        }
        t += '\n';
    }
    return t;
}

// The format a picture name asks for: its extension in lower case, after the
// file name's last dot (none when the name's only dot is its first byte).
QByteArray formato_di(const percorso_file& p) {
    const QByteArray nome = p.byte().mid(p.byte().lastIndexOf('/') + 1);
    const qsizetype punto = nome.lastIndexOf('.');
    return punto > 0 ? nome.mid(punto + 1).toLower() : QByteArray();
}

// The picture's bytes in the name's format: for BMP the save's own file
// (its rows shared among the threads), for the others Qt's image writer.
esito byte_immagine(const QImage& immagine, const percorso_file& p, int threads, QByteArray& dati) {
    const QByteArray formato = formato_di(p);
    if (formato == "bmp") {
        dati = bmp_immagine(immagine, threads);
        return {};
    }
    QBuffer buffer(&dati);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter scrittore(&buffer, formato);
    if (!scrittore.write(immagine))
        return fallito(QString("IMPOSSIBILE SCRIVERE %1: %2").arg(p.mostrato(), scrittore.errorString().toUpper()));
    return {};
}

}  // namespace

esito controlla_formato(const percorso_file& p) {
    const QList<QByteArray> scrivibili = QImageWriter::supportedImageFormats();
    const QByteArray formato = formato_di(p);
    if (!formato.isEmpty() && scrivibili.contains(formato)) return {};
    QStringList elenco;
    for (const QByteArray& f : scrivibili) elenco << QString::fromLatin1(f.toUpper());
    return fallito(QString("IMPOSSIBILE SCRIVERE %1: %2 (FORMATI: %3)")
                       .arg(p.mostrato(),
                            formato.isEmpty() ? QString("NOME SENZA ESTENSIONE DI FORMATO") : QString("FORMATO DI IMMAGINE SCONOSCIUTO"),
                            elenco.join(' ')));
}

bool codifica(const opzioni& o, const resa& r, std::vector<uscita_file>& file) {
    const int threads = threads_da_usare(o.threads);
    if (!o.salva.vuoto())
        if (esito e = file_vista(o.salva, r.m->parametri, r.sup->immagine(), file, threads); !e) {
            errore(e.errore);
            return false;
        }
    if (!o.immagine.vuoto()) {
        QByteArray dati;
        if (esito e = byte_immagine(r.sup->immagine(), o.immagine, threads, dati); !e) {
            errore(e.errore);
            return false;
        }
        file.push_back({o.immagine, std::move(dati)});
    }
    if (!o.conti.vuoto()) file.push_back({o.conti, testo_conti(*r.m)});
    return true;
}

}  // namespace quintavelo
