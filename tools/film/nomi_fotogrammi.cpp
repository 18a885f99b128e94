// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/film/nomi_fotogrammi.h"
#include "tools/film/testi_film.h"

#include <QString>

namespace quintavelo {


// Splits a frame-name pattern into the bytes before the number field, the bytes after it, and the
// field's width and padding, which nome later joins around a frame's number. leggi fills a local
// value and moves it into nomi only at the end, so a refused pattern leaves nomi untouched.
// semplice sets the same parts without parsing, and in_cartella derives a second pattern from an
// existing one.
esito nomi_fotogrammi::leggi(const percorso_file& modello, nomi_fotogrammi& nomi) {
    const QByteArray& m = modello.byte();
    // Without a slash lastIndexOf gives -1, so the name starts at 0.
    const qsizetype inizio_nome = m.lastIndexOf('/') + 1;
    const auto rifiuta = [&](const char* perche) {
        return fallito(testi_film::tr("frame pattern %1: %2").arg(modello.mostrato(), testi_film::tr(perche)));
    };
    nomi_fotogrammi n;
    QByteArray* parte = &n.prima_;
    int campi = 0;
    for (qsizetype i = 0; i < m.size(); ++i) {
        if (m[i] != '%') {
            *parte += m[i];
            continue;
        }
        if (i + 1 < m.size() && m[i + 1] == '%') {
            *parte += '%';
            ++i;
            continue;
        }
        // %[0][width]d
        qsizetype j = i + 1;
        bool zeri = false;
        if (j < m.size() && m[j] == '0') zeri = true, ++j;
        int cifre = 0;
        const qsizetype inizio_cifre = j;
        while (j < m.size() && m[j] >= '0' && m[j] <= '9' && j - inizio_cifre < 3) cifre = cifre * 10 + (m[j++] - '0');
        // The scan takes at most three digits after the optional 0, so cifre cannot overflow
        // before this test; a fourth digit fails as not being 'd'.
        if (j >= m.size() || m[j] != 'd' || cifre > 20)
            return rifiuta(QT_TRANSLATE_NOOP("film", "a number field is written %d or %05d (\"%%\" for a percent sign)"));
        if (i < inizio_nome) return rifiuta(QT_TRANSLATE_NOOP("film", "the number field must be in the file name, not in a folder's"));
        if (++campi > 1) return rifiuta(QT_TRANSLATE_NOOP("film", "it has two number fields; a frame needs one"));
        n.cifre_ = std::max(cifre, 1);
        // "%05d" pads with zeros, "%5d" with blanks.
        n.zeri_ = zeri || cifre == 0;
        parte = &n.dopo_;
        i = j;
    }
    if (campi == 0) return rifiuta(QT_TRANSLATE_NOOP("film", "it has no number field (such as %05d) for the frame's number"));
    nomi = std::move(n);
    return {};
}

nomi_fotogrammi nomi_fotogrammi::semplice(const QByteArray& prima, const QByteArray& dopo, int cifre) {
    nomi_fotogrammi n;
    n.prima_ = prima;
    n.dopo_ = dopo;
    n.cifre_ = cifre;
    return n;
}

percorso_file nomi_fotogrammi::nome(int k) const {
    QByteArray numero = QByteArray::number(k);
    // At width 5, 7 becomes 00007, while 123456 keeps all its digits.
    if (numero.size() < cifre_) numero.prepend(QByteArray(cifre_ - numero.size(), zeri_ ? '0' : ' '));
    return percorso_file::da_byte(prima_ + numero + dopo_);
}

nomi_fotogrammi nomi_fotogrammi::in_cartella(const QByteArray& cartella, const QByteArray& estensione) const {
    nomi_fotogrammi n = *this;
    n.prima_ = prima_.mid(prima_.lastIndexOf('/') + 1);
    if (!cartella.isEmpty()) n.prima_.prepend(cartella.endsWith('/') ? cartella : cartella + '/');
    // the extension is what follows the last dot after the field
    const qsizetype punto = n.dopo_.lastIndexOf('.');
    // "-a.png" with "qvl" becomes "-a.qvl"; without a dot, ".qvl" is appended.
    n.dopo_ = (punto >= 0 ? n.dopo_.left(punto) : n.dopo_) + '.' + estensione;
    return n;
}

QByteArray nomi_fotogrammi::estensione() const {
    const qsizetype punto = dopo_.lastIndexOf('.');
    // A dot before the field does not count.
    if (punto >= 0) return dopo_.mid(punto + 1).toLower();
    return {};
}

}  // namespace quintavelo
