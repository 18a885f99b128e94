// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The renderer's third phase: the parameter set to render, and for an area
// too small for the bands (or the plain loop of the benchmark) the view
// rendered whole on an off-screen picture.

#include <memory>

#include "engine/motore.h"
#include "engine/parametri.h"
#include "engine/veloce/veloce.h"
#include "files/superficie_pixel.h"
#include "tools/render_avanzamento.h"
#include "tools/render_opzioni.h"

namespace quintavelo {

// The parameter set o asks for: the defaults, or the file it loads, as the
// window's coordinate fields hold them after the same load, with the
// magnification as the pass leaves it. 0, or 2 for a parameter file that
// cannot be read (reported).
int parametri_vista(const opzioni& o, insieme_parametri& p);
// A parameter file read as --load reads it: its coordinates as the window's
// fields hold them after the same load (no magnification floor yet). A
// picture or another binary file is refused as such.
esito leggi_vista(const percorso_file& nome, insieme_parametri& p);

// Whether the view is rendered whole, by the pass itself, rather than in
// bands: the plain loop, or an area whose picture only the sweep gives.
bool resa_intera(const opzioni& o);

// A picture the size of the area, uninitialised; null when its memory
// cannot be had.
std::unique_ptr<pixel_rgb[]> quadro(int larghezza, int altezza);

// The renderer's own surface for a whole render: its pixels in a buffer of
// its own, the progress of its yields. They run nothing, so the pass may
// finish out of order; the black is left to the pass.
class superficie_resa final : public superficie_pixel {
public:
    superficie_resa(int larghezza, int altezza, int righe);
    // False when the picture's memory could not be had.
    bool allocata() const { return pixel_ != nullptr; }
    int larghezza_pixel() const override { return larghezza_; }
    int altezza_pixel() const override { return altezza_; }
    void cedi_eventi() override { avanzamento.mostra(++fatte_, righe_); }
    bool solo_immagine() const override { return true; }
    // The picture, rows passo pixels apart.
    const pixel_rgb* pixel(std::ptrdiff_t& passo) const {
        annerisci();
        passo = larghezza_;
        return pixel_.get();
    }
    avanzamento_render avanzamento;

private:
    pixel_rgb* righe_scrivibili(std::ptrdiff_t& passo) override {
        passo = larghezza_;
        return pixel_.get();
    }
    void riempi_nero() const override;

    int larghezza_, altezza_;
    std::unique_ptr<pixel_rgb[]> pixel_;
    int righe_;
    int fatte_ = 0;
};

// What a whole render leaves for the files: the picture and the engine (its
// parameter set and count grid).
struct resa {
    std::unique_ptr<superficie_resa> sup;
    std::unique_ptr<motore> m;
};

// The hint that the step limit shows: when more than a twentieth of the
// samples computed since `prima` ran every step of o.passi without escaping
// or settling into an exact cycle, one line on standard error with their
// share and that --iterations raises the limit; nothing otherwise.
void avviso_limite(const opzioni& o, const campioni_contati& prima);

// Renders p on the area o asks for into r. 0 when done; otherwise 1 for a
// size whose memory could not be had (reported).
int disegna_vista(const opzioni& o, const insieme_parametri& p, resa& r);

}  // namespace quintavelo
