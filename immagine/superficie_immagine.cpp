// SPDX-License-Identifier: GPL-3.0-or-later
#include "immagine/superficie_immagine.h"

#include <QPainter>

namespace quintavelo {

// Creates and resizes the QImage that the base class draws on, taking negative sizes as zero; a
// resize puts in overdue black before copying, so unpainted memory is not carried over.
superficie_immagine::superficie_immagine(int larghezza, int altezza, bool nera)
    : immagine_(std::max(larghezza, 0), std::max(altezza, 0), QImage::Format_RGB32) {
    if (nera) annerisci();
}

void superficie_immagine::ridimensiona(int larghezza, int altezza) {
    larghezza = std::max(larghezza, 0);
    altezza = std::max(altezza, 0);
    if (larghezza == immagine_.width() && altezza == immagine_.height()) return;
    annerisci();
    QImage nuova(larghezza, altezza, QImage::Format_RGB32);
    nuova.fill(Qt::black);
    {
        // The inner scope ends the painter before its picture is moved away.
        QPainter p(&nuova);
        p.drawImage(0, 0, immagine_);
    }
    immagine_ = std::move(nuova);
}

}  // namespace quintavelo
