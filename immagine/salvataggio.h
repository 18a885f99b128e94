// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file side of the save command: the parameter file and the picture
// beside it.

#include <QImage>
#include <QString>

#include "engine/parametri.h"
#include "files/file_parametri.h"

namespace quintavelo {

// The picture as the BMP file's bytes: 24 bits a pixel, a fixed resolution
// so that the same picture always gives the same file. A large picture's
// rows are shared among up to `threads` threads; the bytes are the same.
QByteArray bmp_immagine(const QImage& immagine, int threads = 1);

// The two files a save writes, after checking the name: the parameter file,
// then the whole picture as BMP at percorso_bmp.
esito file_vista(const percorso_file& percorso, const insieme_parametri& p, const QImage& immagine,
                 std::vector<uscita_file>& file, int threads = 1);

// Writes that pair as one (see scrivi_insieme): after a failure both old
// files stand as they were, after success both are new.
esito salva_vista(const percorso_file& percorso, const insieme_parametri& p, const QImage& immagine,
                  regole_scrittura regole = {});

}  // namespace quintavelo
