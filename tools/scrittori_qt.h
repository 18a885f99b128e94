// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's image writers, for the picture formats the renderer does not write
// itself (JPEG, PPM, TIFF, WebP, ...): a small module of their own, loaded
// only when such a format is asked for, so that every other run starts
// without Qt's picture library and the dozens of libraries it brings.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace quintavelo {

// The formats Qt's writers take here (lower-case extensions); empty, with
// the reason in errore, when the module cannot be loaded. Every reason in
// errore is ready for a message: control characters escaped, as in names.
QList<QByteArray> formati_qt(QString& errore);

// The picture (rows of 0xFFRRGGBB pixels, passo pixels apart) as a file of
// the format; false with Qt's reason in errore.
bool codifica_qt(const std::uint32_t* pixel, std::ptrdiff_t passo, int larghezza, int altezza, const QByteArray& formato,
                 QByteArray& dati, QString& errore);

}  // namespace quintavelo
