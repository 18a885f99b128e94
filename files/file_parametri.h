// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parameter file: the 21 fields of the parameter set as 7 lines of 3
// numbers in number text, each item in 14-column print zones, CR LF line ends.

#include <QString>
#include <string_view>

#include "engine/parametri.h"
#include "files/scrittura.h"

namespace quintavelo {

// The file's exact bytes for p: 239 of them for the defaults.
QByteArray testo_parametri(const insieme_parametri& p);

// Writes p to percorso through the one write path (whole or not at all);
// values are written unchanged.
esito scrivi_parametri(const percorso_file& percorso, const insieme_parametri& p);

// Reads the 21 items of percorso into p. Only a regular file is read (a
// FIFO or a device is refused at once, never waited on). Items may be
// separated by any run of blanks, tabs, CR and LF; reading stops after the
// 21st item, so whatever follows it, however long, is never looked at. All
// or nothing: p changes only when the whole set is valid (every item a
// number of at most massimo_item characters, integer fields whole and
// within 16 bits). Every value is kept as read: no range is imposed.
esito leggi_parametri(const percorso_file& percorso, insieme_parametri& p);

// The same reader on bytes already in memory; nome names them in messages.
esito leggi_parametri_dati(std::string_view dati, insieme_parametri& p, const QString& nome = {});

// The picture path: the last three characters replaced by "bmp"
// ("a.qvl" -> "a.bmp", "prova" -> "prbmp"); empty for a path shorter than
// three characters. A character is one UTF-8 sequence, or one byte that
// begins none.
percorso_file percorso_bmp(const percorso_file& percorso);

// Refuses, before anything is written, a name whose picture path would not
// be a file of its own beside the parameter file: a path shorter than three
// characters, a file name of one or two characters (the picture would land
// outside the chosen folder) and a name ending in "bmp" (its picture path is
// the name itself). "X.BMP" is fine: its picture X.bmp is another file.
esito controlla_nome(const percorso_file& percorso);

// Longest item a load accepts.
inline constexpr std::size_t massimo_item = 4096;

}  // namespace quintavelo
