// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names of a journey's frames: a pattern with one number field, as in
// "frame-%05d.png", numbering the frames from 0.

#include <QByteArray>

#include "files/scrittura.h"

namespace quintavelo {

class nomi_fotogrammi {
public:
    // The pattern's one field is %d or %0Nd / %Nd (N digits at least, up to
    // 20), in the file name (not in a folder's); "%%" is a "%". A pattern
    // with no field, with two, or with any other "%" is refused.
    static esito leggi(const percorso_file& modello, nomi_fotogrammi& nomi);
    // A pattern of the given name around the field, the field at least
    // `cifre` digits wide ("frame-" "qvl" 5: frame-00000.qvl ...).
    static nomi_fotogrammi semplice(const QByteArray& prima, const QByteArray& dopo, int cifre);

    percorso_file nome(int k) const;
    // The same frame names in the folder `cartella`, with the extension
    // (what follows the last dot after the field, or added) `estensione`:
    // "out/frame-%05d.png" -> "params/frame-00007.qvl".
    nomi_fotogrammi in_cartella(const QByteArray& cartella, const QByteArray& estensione) const;
    // The extension of the frames' names (after the last dot after the
    // field), lower case ("png"), or empty.
    QByteArray estensione() const;

private:
    QByteArray prima_, dopo_;  // around the field, "%%" already turned into "%"
    int cifre_ = 1;
    bool zeri_ = true;  // padded with zeros, else with blanks
};

}  // namespace quintavelo
