#pragma once
// The parameter file: the 21 fields of the parameter set as 7 lines of 3
// numbers in number text, each item in 14-column print zones, CR LF line ends.

#include <QString>

#include "engine/parametri.h"
#include "files/scrittura.h"

namespace quintavelo {

// The file's exact bytes for p: 239 of them for the defaults.
QByteArray testo_parametri(const insieme_parametri& p);

// Writes p to percorso, replacing the whole file atomically; values are
// written unchanged.
esito scrivi_parametri(const QString& percorso, const insieme_parametri& p);

// Reads the 21 items of percorso into p. Items may be separated by any run
// of blanks, tabs, CR and LF; text after the 21st item is not looked at.
// All or nothing: p changes only when the whole set is valid (every item a
// number, integer fields whole and within 16 bits). Integer values outside
// the controls' ranges are brought to the nearest end: colour channels
// 0..255, perm 1..6, sat and lum 0..200; modo keeps any 16-bit value.
esito leggi_parametri(const QString& percorso, insieme_parametri& p);

// The picture path: the last three characters replaced by "bmp"
// ("a.qvl" -> "a.bmp", "prova" -> "prbmp"); empty for a path shorter
// than three characters.
QString percorso_bmp(const QString& percorso);

// Largest parameter file that a load accepts.
inline constexpr qint64 massimo_file_parametri = 1 << 20;

}  // namespace quintavelo
