#include "files/salvataggio.h"

#include "files/file_parametri.h"

#include <QBuffer>

namespace quintavelo {

esito controlla_nome(const percorso_file& percorso) {
    const QString testa = QString("IMPOSSIBILE SALVARE %1: ").arg(percorso.mostrato());
    if (percorso.vuoto()) return fallito("IMPOSSIBILE SALVARE: NOME DEL FILE MANCANTE");
    const QByteArray bmp = percorso_bmp(percorso).byte();
    if (bmp.isEmpty()) return fallito(testa + "NOME TROPPO CORTO");
    // the bytes that percorso_bmp replaces
    if (percorso.byte().mid(bmp.size() - 3).contains('/')) return fallito(testa + "NOME DEL FILE DI MENO DI TRE CARATTERI");
    if (bmp == percorso.byte())
        return fallito(testa + "IL NOME FINISCE PER \"bmp\", L'IMMAGINE PRENDEREBBE IL POSTO DEI PARAMETRI");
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

esito file_vista(const percorso_file& percorso, const insieme_parametri& p, const QImage& immagine,
                 std::vector<uscita_file>& file) {
    if (esito e = controlla_nome(percorso); !e) return e;
    // encoded first, so that a picture that cannot be written stops the save before any file
    const QByteArray bmp = bmp_immagine(immagine);
    if (bmp.isEmpty()) return fallito(QString("IMPOSSIBILE SALVARE %1: IMMAGINE VUOTA").arg(percorso.mostrato()));
    file = {{percorso, testo_parametri(p)}, {percorso_bmp(percorso), bmp}};
    return {};
}

esito salva_vista(const percorso_file& percorso, const insieme_parametri& p, const QImage& immagine,
                  regole_scrittura regole) {
    std::vector<uscita_file> file;
    if (esito e = file_vista(percorso, p, immagine, file); !e) return e;
    // a name linked to its own picture would have both files land in one
    if (stesso_file(file[0].percorso, file[1].percorso))
        return fallito(QString("IMPOSSIBILE SALVARE %1: L'IMMAGINE PRENDEREBBE IL POSTO DEI PARAMETRI").arg(percorso.mostrato()));
    return scrivi_insieme(file, regole);
}

}  // namespace quintavelo
