#include "files/salvataggio.h"

#include "files/file_parametri.h"

#include <QBuffer>
#include <QDir>

namespace quintavelo {

esito controlla_nome(const QString& percorso) {
    const QString testa = QString("IMPOSSIBILE SALVARE %1: ").arg(nome_mostrato(percorso));
    if (percorso.isEmpty()) return fallito("IMPOSSIBILE SALVARE: NOME DEL FILE MANCANTE");
    const QString bmp = percorso_bmp(percorso);
    if (bmp.isEmpty()) return fallito(testa + "NOME TROPPO CORTO");
    // the characters that percorso_bmp replaces
    const QString coda = QDir::fromNativeSeparators(percorso.mid(bmp.size() - 3));
    if (coda.contains('/')) return fallito(testa + "NOME DEL FILE DI MENO DI TRE CARATTERI");
    if (coda.compare("bmp", Qt::CaseInsensitive) == 0)
        return fallito(testa + "IL NOME FINISCE PER BMP, L'IMMAGINE PRENDEREBBE IL POSTO DEI PARAMETRI");
    return {};
}

QByteArray bmp_immagine(const QImage& immagine) {
    QImage copia = immagine;
    // about 96 dots per inch, whatever the application object would say
    copia.setDotsPerMeterX(3780);
    copia.setDotsPerMeterY(3780);
    QByteArray dati;
    QBuffer buffer(&dati);
    buffer.open(QIODevice::WriteOnly);
    if (copia.isNull() || !copia.save(&buffer, "BMP")) return {};
    return dati;
}

esito salva_vista(const QString& percorso, const insieme_parametri& p, const QImage& immagine) {
    if (esito e = controlla_nome(percorso); !e) return e;
    // encoded first, so that a picture that cannot be written stops the save before any file
    const QByteArray bmp = bmp_immagine(immagine);
    if (bmp.isEmpty()) return fallito(QString("IMPOSSIBILE SALVARE %1: IMMAGINE VUOTA").arg(nome_mostrato(percorso)));
    // The parameter file takes its place, complete and closed, before the
    // picture does; both are written in full first, so a failure on the way
    // leaves the old pair as it was.
    return scrivi_atomici({{percorso, testo_parametri(p)}, {percorso_bmp(percorso), bmp}});
}

}  // namespace quintavelo
