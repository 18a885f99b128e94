#pragma once
// Outcome of a file operation, and the atomic write that every file the
// program writes goes through.

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace quintavelo {

// ok, or one line in the program's style naming the file and the problem.
struct esito {
    bool ok = true;
    QString errore;
    explicit operator bool() const { return ok; }
};

inline esito fallito(QString errore) { return {false, std::move(errore)}; }

// Replaces the file at percorso with dati, whole or not at all: the bytes go
// to a temporary file beside it, which takes the file's place only once it
// is complete. A failure leaves an existing file as it was.
esito scrivi_atomico(const QString& percorso, const QByteArray& dati);

// Several files, each whole or not at all: every one is first written in
// full to its temporary file, and only then do they take their places, in
// the order given. A failure while writing leaves every old file as it was.
esito scrivi_atomici(const std::vector<std::pair<QString, QByteArray>>& file);

// The path as the user would type it, for messages.
QString nome_mostrato(const QString& percorso);

}  // namespace quintavelo
