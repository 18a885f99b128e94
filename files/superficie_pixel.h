// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drawing surface on rows of pixels, whoever keeps them: the coordinate
// system and its landing, the plots, the generator, and the rows a pass
// paints directly. The off-screen picture of the window keeps them in a
// QImage (immagine/superficie_immagine.h); the command-line renderer in a
// buffer of its own, without Qt's picture library.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/superficie.h"
#include "engine/asse_pixel.h"

namespace quintavelo {

// A pixel as the program's pictures keep it: 0xFFRRGGBB (QImage's RGB32).
using pixel_rgb = std::uint32_t;
constexpr pixel_rgb pixel_di(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return 0xFF000000u | static_cast<pixel_rgb>(r) << 16 | static_cast<pixel_rgb>(g) << 8 | b;
}
constexpr pixel_rgb pixel_nero = pixel_di(0, 0, 0);

// The pixel of each of the colours colori[0 .. voci).
std::vector<pixel_rgb> pixel_dei_colori(const colore* colori, std::size_t voci);
// A row's samples painted from their counts: for each sample i in turn, the
// pixel at column colonne[i] (-1: none) takes tavola[conti[i]], so a later
// sample lands over an earlier one as the pass plots them.
inline void dipingi_campioni(pixel_rgb* riga, const int* colonne, const std::int16_t* conti, int n,
                             const pixel_rgb* tavola) {
    for (int i = 0; i < n; ++i)
        if (colonne[i] >= 0) riga[colonne[i]] = tavola[static_cast<std::size_t>(conti[i])];
}

class superficie_pixel : public superficie, public tela_diretta {
public:
    void unita_pixel() override;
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

    // A device-pixel position (origin top left, y down) in the current
    // coordinates: the inverse of punto's mapping.
    std::pair<double, double> in_coordinate(double x, double y) const;
    bool in_pixel() const { return in_pixel_; }
    int colonna_pixel(float x) const final { return asse_x_.pixel(x, larghezza_pixel()); }
    int riga_pixel(float y) const final { return asse_y_.pixel(y, altezza_pixel()); }
    // True while user coordinates with whole-number edges are in force over
    // the picture's present size, as every pass sets them: the landing is
    // then the exact floor rule.
    bool coordinate_intere() const {
        return !in_pixel_ && asse_x_.intero && asse_y_.intero && asse_x_.n == larghezza_pixel() &&
               asse_y_.n == altezza_pixel();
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
        dipingi_campioni(righe_ + riga * passo_righe_, colonne, conti, n, tavola_righe_.data());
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
    // The picture's black goes in only when something first reads or draws
    // it (annerisci), so that a pass that paints every pixel itself
    // (inizia_righe) never pays for it; a keeper that wants it black at once
    // calls annerisci once its pixels stand.
    superficie_pixel() = default;

    // The rows, writable: row r starts passo pixels after row r - 1. The
    // keeper of the pixels may move them here (a picture shared with a copy
    // is copied first), so every write asks again.
    virtual pixel_rgb* righe_scrivibili(std::ptrdiff_t& passo) = 0;
    // Every pixel black.
    virtual void riempi_nero() const = 0;
    // Puts in the black that the constructor left out, if it is still due.
    void annerisci() const {
        if (!da_annerire_) return;
        da_annerire_ = false;
        riempi_nero();
    }

private:
    std::uint32_t prossimo_24() { return valore_24(stato_ += passo_generatore); }
    // 24 bits: exact in a float, uniform in [0, 1)
    float prossimo() { return static_cast<float>(static_cast<std::int32_t>(prossimo_24())) * (1.0f / 16777216.0f); }
    // The picture row at user y, or null outside the picture.
    pixel_rgb* riga_di(float y);

    bool in_pixel_ = true;
    asse_pixel asse_x_, asse_y_;
    double sinistra_ = 0, alto_ = 0;
    double scala_x_ = 1, scala_y_ = 1;  // device pixels per unit, signed: the inverse for presses
    std::uint64_t stato_ = 0;
    mutable bool da_annerire_ = true;
    // what dipingi_riga paints with, from inizia_righe on
    std::vector<pixel_rgb> tavola_righe_;
    pixel_rgb* righe_ = nullptr;
    std::ptrdiff_t passo_righe_ = 0;
};

}  // namespace quintavelo
