// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The renderer's fourth phase: every file asked for as the write path takes
// it. The parameter file is bytes; each picture and the count grid is a
// function that makes its content straight into the opened file, band by
// band as the view is rendered, so that a poster passes through a few bands
// of memory (or, for an area rendered whole, from the picture drawn).

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/parametri.h"
#include "files/scrittura.h"
#include "tools/render_opzioni.h"
#include "tools/render_passata.h"
#include "tools/righe_immagine.h"

namespace quintavelo {

// A picture name whose extension no image writer here takes is refused
// before the render.
esito controlla_formato(const percorso_file& p);
// The name asks for a format written here, row by row (BMP, PNG), rather
// than by Qt's writers, which take the whole picture.
bool formato_a_righe(const percorso_file& p);
bool formato_bmp(const percorso_file& p);
// The format a picture name asks for: its extension in lower case, after the
// file name's last dot (none when the name's only dot is its first byte).
QByteArray formato_di(const percorso_file& p);

// Where the rendered pixels and counts come from.
class sorgente_render {
public:
    virtual ~sorgente_render() = default;
    virtual int larghezza() const = 0;
    virtual int altezza() const = 0;
    // The picture's rows into c, as produci_righe hands them over.
    virtual esito pixel(const consumatori_righe& c) = 0;
    // The count text, piece by piece in order.
    virtual esito conti(const std::function<esito(std::string_view)>& scrivi) = 0;
    // The whole picture, rows passo pixels apart; null when its memory
    // could not be had.
    virtual const pixel_rgb* intera(std::ptrdiff_t& passo) = 0;
};

// What the bands are asked for: the area, samples, step limit and threads
// of o (the parameter set, and whether pixels or counts, left to the caller).
richiesta_righe richiesta_bande(const opzioni& o);

// The view p rendered in bands as each file asks for it. When several
// pictures are asked for and the whole picture fits in memory, the first
// keeps it for the others; otherwise each renders again.
std::unique_ptr<sorgente_render> sorgente_bande(const opzioni& o, const insieme_parametri& p);
// A view rendered whole (resa_intera).
std::unique_ptr<sorgente_render> sorgente_intera(const resa& r);

// Appends to file, in order, the parameter file and its BMP (--save), the
// picture (--picture) and the count grid as text (--counts), made from s
// while they are written.
void codifica(const opzioni& o, const insieme_parametri& p, sorgente_render& s, std::vector<uscita_file>& file);

// Where the making of the files went, for the benchmark: seconds computing
// the bands (on every core), encoding them (PNG, BMP rows; summed over the
// threads), in the files' writes (likewise), and inside the functions that
// make the files' contents in all.
struct tempi_codifica {
    double calcolo = 0, codifica = 0, scrittura = 0, produzione = 0;
};
tempi_codifica tempi_spesi();

// Bytes the render of o holds at its peak, beyond the bands: what must be
// whole (a picture for Qt's writers, the plain loop's picture and grid).
double memoria_intera(const opzioni& o);
// Bytes of the engine's count grid for the area of o, when it is rendered whole.
double memoria_griglia(const opzioni& o);

// The machine's memory in bytes; not above 0 when the system does not say.
double memoria_fisica();

}  // namespace quintavelo
