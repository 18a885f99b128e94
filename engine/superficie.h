// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drawing surface the passes draw through. The window provides it on
// its client area; tests and the command-line renderer provide others.

#include <cstdint>
#include <memory>

#include "engine/arrotonda.h"
#include "engine/asse_pixel.h"
#include "engine/colore.h"

namespace quintavelo {

// What a surface prepares for one row of a pass, off its own thread.
struct riga_superficie {
    virtual ~riga_superficie() = default;
};

// A surface's preparation of the rows of a pass: pure computation over its
// own copies of the mapping, the colours and the generator, on any thread.
class preparazione_superficie {
public:
    virtual ~preparazione_superficie() = default;
    // Row j from now: its y, its progress pixels' y and its samples' counts.
    virtual std::unique_ptr<riga_superficie> prepara(int j, float y, float y_avanti, const std::int16_t* conti,
                                                     int n) const = 0;
};

// What a surface offers a render pass that paints its last picture directly
// (motore::finitura): where user positions land (as punto lands them), and
// whole device rows painted from several threads at once.
class tela_diretta : public approdo_pixel {
public:
    // Before the rows, on the pass's thread: colori[n] is the colour of count
    // n (voci of them, one for every count the rows hold); ogni_pixel, the
    // rows will paint every pixel.
    virtual void inizia_righe(const colore* colori, std::size_t voci, bool ogni_pixel) = 0;
    // Device row riga takes, for each sample i in turn, the colour of conti[i]
    // at device column colonne[i] (-1: none), as punto would put them. On any
    // thread; each row by one thread only, and nothing else drawn meanwhile.
    virtual void dipingi_riga(int riga, const int* colonne, const std::int16_t* conti, int n) = 0;
};

class superficie {
public:
    virtual ~superficie() = default;

    // Positions and sizes in device pixels again, origin top left, y down.
    virtual void unita_pixel() = 0;
    // Inner size of the drawing area in device pixels.
    virtual int larghezza_pixel() const = 0;
    virtual int altezza_pixel() const = 0;
    // User coordinates: the left edge has x = sinistra, the right edge
    // x = destra, the top edge y = alto, the bottom edge y = basso.
    virtual void imposta_coordinate(double sinistra, double alto, double destra, double basso) = 0;
    // Sets the one device pixel at (x, y) in user coordinates; a position
    // outside the drawing area draws nothing.
    virtual void punto(float x, float y, colore c) = 0;
    // Lets the window handle every pending event, then returns.
    virtual void cedi_eventi() = 0;
    virtual void bip() = 0;
    // Uniform in [0, 1).
    virtual float casuale() = 0;
    // Moves the generator on by n values, as n calls of casuale would.
    virtual void salta_valori(std::uint64_t n) {
        for (; n > 0; --n) casuale();
    }
    // One row of a pass: for each sample i in turn, punto(x[i], y, colori[i])
    // and then its progress pixel, punto(x[i], y_avanti, colore_avanzamento
    // of valori_avanzamento successive casuale values). This default does exactly that;
    // a surface may do the same work faster, with the same pixels and the
    // same random values in the same order.
    virtual void riga_campioni(const float* x, int n, float y, float y_avanti, const colore* colori);
    // True once the window behind the surface has gone: a running pass
    // then stops at once and draws nothing more.
    virtual bool chiusa() const { return false; }

    // For rows of a pass prepared ahead of time, whose samples lie at
    // x[0..n) and whose count c has the colour colori[c] (voci of them, one
    // for every count the rows hold): the mapping and the generator as they
    // are now, row j from now taken to start where the rows before it leave
    // the generator. Null: the surface prepares nothing.
    virtual std::shared_ptr<const preparazione_superficie> preparazione(const float* x, int n, const colore* colori,
                                                                        std::size_t voci) {
        (void)x;
        (void)n;
        (void)colori;
        (void)voci;
        return nullptr;
    }
    // What riga_campioni would do for that row, from what was prepared, if
    // the preparation still holds (same mapping, the generator where it was
    // expected); false: nothing done, the caller plots the row itself.
    virtual bool riga_pronta(const riga_superficie&) { return false; }

    // Under the coordinates in force, for a surface that draws only into its
    // picture and whose yields run nothing that could start a pass or change
    // a field: a pass's last picture then follows from its samples alone, and
    // may be painted here directly. Null: passes always sweep.
    virtual tela_diretta* tela() { return nullptr; }
};

// A progress channel: r * 255 to the nearest integer, halves to even.
inline std::uint8_t canale_avanzamento(float r) {
    const double v = r * 255.0;
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<std::uint8_t>(arrotonda_pari(v));
}

// The random values a progress pixel takes, one per channel: a sample's
// share of the generator, whether its pixels land or not.
inline constexpr int valori_avanzamento = 3;
inline colore colore_avanzamento(float r1, float r2, float r3) {
    return {canale_avanzamento(r1), canale_avanzamento(r2), canale_avanzamento(r3)};
}

}  // namespace quintavelo
