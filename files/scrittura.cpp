#include "files/scrittura.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace quintavelo {

namespace {

QString motivo_scrittura(const QSaveFile& f, const QString& percorso) {
    const QFileInfo info(percorso);
    if (!info.absoluteDir().exists() || !QFileInfo(info.absolutePath()).isDir()) return "CARTELLA INESISTENTE";
    if (info.isDir()) return "È UNA CARTELLA";
    switch (f.error()) {
    case QFileDevice::ResourceError: return "SPAZIO ESAURITO";
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError: return "ACCESSO NEGATO";
    default: return "ERRORE DI SCRITTURA";
    }
}

}  // namespace

QString nome_mostrato(const QString& percorso) { return QDir::toNativeSeparators(percorso); }

esito scrivi_atomico(const QString& percorso, const QByteArray& dati) {
    if (percorso.isEmpty()) return fallito("IMPOSSIBILE SCRIVERE: NOME DEL FILE MANCANTE");
    QSaveFile f(percorso);
    // commit() only renames a complete file over the old one
    if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size() || !f.commit())
        return fallito(QString("IMPOSSIBILE SCRIVERE %1: %2").arg(nome_mostrato(percorso), motivo_scrittura(f, percorso)));
    return {};
}

}  // namespace quintavelo
