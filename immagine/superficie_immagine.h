// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drawing surface on an off-screen picture: the persistent picture of the
// window, and the whole surface of the command-line renderer.

#include <QImage>
#include <QPointF>
#include <cstdint>
#include <vector>

#include "engine/superficie.h"
#include "files/asse_pixel.h"

namespace quintavelo {

class superficie_immagine : public superficie, public tela_diretta {
public:
    // A black picture of the given size. With nera false the black goes in
    // only when something first reads or draws the picture, so that a pass
    // that paints every pixel itself (inizia_righe) never pays for it.
    superficie_immagine(int larghezza, int altezza, bool nera = true);
    // False when the picture's memory could not be had.
    bool allocata() const { return !immagine_.isNull(); }

    void unita_pixel() override;
    int larghezza_pixel() const override { return immagine_.width(); }
    int altezza_pixel() const override { return immagine_.height(); }
    void imposta_coordinate(double sinistra, double alto, double destra, double basso) override;
    // Lands on the device pixel floor((x - left) * W / (right - left)), and
    // the same for y: with the passes' steps of 0.9 units every device row
    // and column of an area at least 10 pixels each way receives a sample.
    void punto(float x, float y, colore c) override;
    void cedi_eventi() override {}
    void bip() override {}
    // A fixed-seed generator: the same pass gives the same picture.
    float casuale() final { return prossimo(); }
    void salta_valori(std::uint64_t n) final { stato_ = contatore_dopo(stato_, n); }
    // The same pixels and random values as punto and casuale sample by
    // sample, without a call for each.
    void riga_campioni(const float* x, int n, float y, float y_avanti, const colore* colori) override;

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
    QPointF in_coordinate(QPointF pixel) const;
    bool in_pixel() const { return in_pixel_; }
    int colonna_pixel(float x) const final { return asse_x_.pixel(x, immagine_.width()); }
    int riga_pixel(float y) const final { return asse_y_.pixel(y, immagine_.height()); }
    // True while user coordinates with whole-number edges are in force over
    // the picture's present size, as every pass sets them: the landing is
    // then the exact floor rule.
    bool coordinate_intere() const {
        return !in_pixel_ && asse_x_.intero && asse_y_.intero && asse_x_.n == immagine_.width() &&
               asse_y_.n == immagine_.height();
    }

    // True when this surface draws only into its picture, through punto and
    // riga_campioni as this class has them, and its yields run nothing that
    // could start a pass or change a field. Off unless a surface says so.
    virtual bool solo_immagine() const { return false; }
    // Itself, for such a surface under whole-number coordinates.
    tela_diretta* tela() override { return solo_immagine() && coordinate_intere() ? this : nullptr; }
    // With ogni_pixel, a black not yet put in is left out.
    void inizia_righe(const colore* colori, std::size_t voci, bool ogni_pixel) final;
    void dipingi_riga(int riga, const int* colonne, const std::int16_t* conti, int n) final {
        QRgb* const p = reinterpret_cast<QRgb*>(righe_ + riga * passo_righe_);
        for (int i = 0; i < n; ++i)
            if (colonne[i] >= 0) p[colonne[i]] = tavola_righe_[static_cast<std::size_t>(conti[i])];
    }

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
    // of a row takes valori_avanzamento steps, whether its pixels land or not.
    static constexpr std::uint64_t passo_generatore = 0x9E3779B97F4A7C15ull;
    // The counter n values after contatore.
    static constexpr std::uint64_t contatore_dopo(std::uint64_t contatore, std::uint64_t n) {
        return contatore + n * passo_generatore;
    }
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
    // Puts in the black that the constructor left out, if it is still due.
    void annerisci() const {
        if (!da_annerire_) return;
        da_annerire_ = false;
        immagine_.fill(Qt::black);
    }

    mutable QImage immagine_;  // mutable for the black put in late

private:
    std::uint32_t prossimo_24() { return valore_24(stato_ += passo_generatore); }
    // 24 bits: exact in a float, uniform in [0, 1)
    float prossimo() { return static_cast<float>(static_cast<std::int32_t>(prossimo_24())) * (1.0f / 16777216.0f); }
    // The picture row at user y, or null outside the picture.
    QRgb* riga_di(float y);

    using asse = asse_pixel;

    bool in_pixel_ = true;
    asse asse_x_, asse_y_;
    double sinistra_ = 0, alto_ = 0;
    double scala_x_ = 1, scala_y_ = 1;  // device pixels per unit, signed: the inverse for presses
    std::uint64_t stato_ = 0;
    mutable bool da_annerire_ = false;
    // what dipingi_riga paints with, from inizia_righe on
    std::vector<QRgb> tavola_righe_;
    uchar* righe_ = nullptr;
    qsizetype passo_righe_ = 0;
};

}  // namespace quintavelo
