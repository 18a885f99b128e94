#include "files/scrittura.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>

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

esito scrivi_atomico(const QString& percorso, const QByteArray& dati) { return scrivi_atomici({{percorso, dati}}); }

esito scrivi_atomici(const std::vector<std::pair<QString, QByteArray>>& file) {
    std::vector<std::unique_ptr<QSaveFile>> aperti;
    const auto errore = [](const QSaveFile& f) {
        return fallito(QString("IMPOSSIBILE SCRIVERE %1: %2").arg(nome_mostrato(f.fileName()), motivo_scrittura(f, f.fileName())));
    };
    for (const auto& [percorso, dati] : file) {
        if (percorso.isEmpty()) return fallito("IMPOSSIBILE SCRIVERE: NOME DEL FILE MANCANTE");
        aperti.push_back(std::make_unique<QSaveFile>(percorso));
        QSaveFile& f = *aperti.back();
        // an uncommitted QSaveFile removes its temporary file when destroyed
        if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size()) return errore(f);
    }
    // commit() only renames a complete file over the old one
    for (auto& f : aperti)
        if (!f->commit()) return errore(*f);
    return {};
}

}  // namespace quintavelo
