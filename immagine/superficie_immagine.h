// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drawing surface on an off-screen picture (a QImage): the persistent
// picture of the window, and the pass's whole picture in tests and the
// benchmark.

#include <QImage>
#include <QPointF>

#include "files/superficie_pixel.h"

namespace quintavelo {

class superficie_immagine : public superficie_pixel {
public:
    // A black picture of the given size. With nera false the black goes in
    // only when something first reads or draws the picture, so that a pass
    // that paints every pixel itself (inizia_righe) never pays for it.
    superficie_immagine(int larghezza, int altezza, bool nera = true);
    // False when the picture's memory could not be had.
    bool allocata() const { return !immagine_.isNull(); }

    int larghezza_pixel() const override { return immagine_.width(); }
    int altezza_pixel() const override { return immagine_.height(); }

    // The persistent picture (RGB32): everything punto drew.
    const QImage& immagine() const {
        annerisci();
        return immagine_;
    }
    // New size of the drawing area: the picture keeps what it shows at the
    // top left, new parts are black. The coordinate system in force keeps
    // its scale and its top-left anchor.
    void ridimensiona(int larghezza, int altezza);
    // A device-pixel position (origin top left, y down) in the current
    // coordinates: the inverse of punto's mapping.
    QPointF in_coordinate(QPointF pixel) const {
        const auto [x, y] = superficie_pixel::in_coordinate(pixel.x(), pixel.y());
        return {x, y};
    }

protected:
    mutable QImage immagine_;  // mutable for the black put in late

private:
    // the picture's own rows, detached from any copy of it first
    pixel_rgb* righe_scrivibili(std::ptrdiff_t& passo) override {
        passo = immagine_.bytesPerLine() / static_cast<qsizetype>(sizeof(pixel_rgb));
        return reinterpret_cast<pixel_rgb*>(immagine_.bits());
    }
    void riempi_nero() const override { immagine_.fill(Qt::black); }
};

}  // namespace quintavelo
