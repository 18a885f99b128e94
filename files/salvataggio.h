#pragma once
// The file side of the save command: the parameter file and the picture
// beside it.

#include <QImage>
#include <QString>

#include "engine/parametri.h"
#include "files/file_parametri.h"

namespace quintavelo {

// Refuses, before anything is written, a name whose picture path would not
// be a file of its own beside the parameter file: a path shorter than three
// characters, a file name of one or two characters (the picture would land
// outside the chosen folder) and a name ending in "bmp" in any case (the
// picture would replace the parameter file).
esito controlla_nome(const QString& percorso);

// The picture as the BMP file's bytes: 24 bits a pixel, a fixed resolution
// so that the same picture always gives the same file.
QByteArray bmp_immagine(const QImage& immagine);

// Checks the name, writes the parameter file (complete and closed), then the
// whole picture as BMP at percorso_bmp, each file atomically: a failure
// leaves any existing file whole.
esito salva_vista(const QString& percorso, const insieme_parametri& p, const QImage& immagine);

}  // namespace quintavelo
