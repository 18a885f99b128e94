#pragma once
// A drawing surface on an off-screen picture: the persistent picture of the
// window, and the whole surface of the command-line renderer.

#include <QImage>
#include <QPointF>
#include <cstdint>

#include "engine/superficie.h"

namespace quintavelo {

class superficie_immagine : public superficie {
public:
    // A black picture of the given size.
    superficie_immagine(int larghezza, int altezza);

    void unita_pixel() override;
    int larghezza_pixel() const override { return immagine_.width(); }
    int altezza_pixel() const override { return immagine_.height(); }
    void imposta_coordinate(double sinistra, double alto, double destra, double basso) override;
    // Lands on the device pixel that contains the position (the floor of its
    // scaled position), so every row and column receives a sample.
    void punto(float x, float y, colore c) override;
    void cedi_eventi() override {}
    void bip() override {}
    // A fixed-seed generator: the same pass gives the same picture.
    float casuale() override;

    // The persistent picture (RGB32): everything punto drew.
    const QImage& immagine() const { return immagine_; }
    // New size of the drawing area: the picture keeps what it shows at the
    // top left, new parts are black. The coordinate system in force keeps
    // its scale and its top-left anchor.
    void ridimensiona(int larghezza, int altezza);
    // A device-pixel position (origin top left, y down) in the current
    // coordinates: the inverse of punto's mapping.
    QPointF in_coordinate(QPointF pixel) const;
    bool in_pixel() const { return in_pixel_; }

protected:
    QImage immagine_;

private:
    bool in_pixel_ = true;
    double sinistra_ = 0, alto_ = 0;
    double scala_x_ = 1, scala_y_ = 1;  // device pixels per unit, signed
    std::uint64_t stato_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace quintavelo
