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
    // Lands on the device pixel floor((x - left) * W / (right - left)), and
    // the same for y, so every row and column receives a sample.
    void punto(float x, float y, colore c) override;
    void cedi_eventi() override {}
    void bip() override {}
    // A fixed-seed generator: the same pass gives the same picture.
    float casuale() final { return prossimo(); }
    // The same pixels and random values as punto and casuale sample by
    // sample, without a call for each.
    void riga_campioni(const float* x, int n, float y, float y_avanti, const colore* colori) override;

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
    // The device column of user x and the device row of user y under the
    // landing of punto, or -1 outside the picture.
    int colonna_pixel(float x) const { return asse_x_.pixel(x, immagine_.width()); }
    int riga_pixel(float y) const { return asse_y_.pixel(y, immagine_.height()); }

    // The progress channel of the value k / 2^24 (k below 2^24): k * 255 / 2^24
    // to the nearest integer, halves to even, in integers; the same as
    // canale_avanzamento of that value.
    static std::uint8_t canale_24(std::uint32_t k) {
        const std::uint32_t t = k * 255u;  // below 2^32 - 2^24: the sum below cannot overflow
        // adding just under a half, plus one when the quotient is odd, breaks ties to even
        return static_cast<std::uint8_t>((t + 0x7FFFFFu + ((t >> 24) & 1u)) >> 24);
    }

    // The generator is a counter moved on by passo_generatore for each
    // value; value k is valore_24 of the counter after k steps. Each sample
    // of a row takes three steps, whether its pixels land or not.
    static constexpr std::uint64_t passo_generatore = 0x9E3779B97F4A7C15ull;
    std::uint64_t stato_generatore() const { return stato_; }
    void imposta_stato_generatore(std::uint64_t stato) { stato_ = stato; }
    // splitmix64's finaliser: each value depends on its counter alone, so
    // values can be skipped, or made elsewhere, by moving the counter on
    static std::uint32_t valore_24(std::uint64_t contatore) {
        std::uint64_t z = contatore;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<std::uint32_t>(z >> 40);
    }

protected:
    QImage immagine_;

private:
    std::uint32_t prossimo_24() { return valore_24(stato_ += passo_generatore); }
    // 24 bits: exact in a float, uniform in [0, 1)
    float prossimo() { return static_cast<float>(static_cast<std::int32_t>(prossimo_24())) * (1.0f / 16777216.0f); }
    // The picture row at user y, or null outside the picture.
    QRgb* riga_di(float y);

    // One direction of the coordinate system: user position p lands on
    // pixel floor((p - da) * n / (a - da)), da and a being the user
    // positions of the two edges and n the pixels between them.
    struct asse {
        double da = 0, a = 1;
        int n = 1;
        // Whole-number edges (what the passes set): the floor is then
        // checked against exact integers, so that a position within
        // rounding of a pixel edge still lands by the exact rule.
        bool intero = true;
        int pixel(float p, int limite) const;
    };

    bool in_pixel_ = true;
    asse asse_x_, asse_y_;
    double sinistra_ = 0, alto_ = 0;
    double scala_x_ = 1, scala_y_ = 1;  // device pixels per unit, signed: the inverse for presses
    std::uint64_t stato_ = 0;
};

}  // namespace quintavelo
