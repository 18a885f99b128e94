// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's drawing surface: the off-screen picture of the command-line
// renderer (same pixel landing, same generator), shown on the window's client
// area. Yielding runs the event pump, so every control stays live, and hands
// the device rows drawn to the window for repainting, at most once per
// refresh of the display: the picture grows row by row as the display can
// show it, and the rows drawn are on the screen when a pass beeps. Rows of a
// render may come prepared by the row computer's workers (pixels and
// progress pixels made from the counts and copies of the landing, the colour
// table and the generator); this thread copies them in when they still hold. Every row, prepared or not,
// lands column by column as worked out once for the coordinates in force.

#include <QElapsedTimer>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "immagine/superficie_immagine.h"

namespace quintavelo {

class superficie_finestra : public superficie_immagine {
public:
    // finestra shows the picture; its client size is the picture's size.
    superficie_finestra(QWidget& finestra, int larghezza, int altezza);

    void unita_pixel() override;
    void imposta_coordinate(double sinistra, double alto, double destra, double basso) override;
    void punto(float x, float y, colore c) override;
    void riga_campioni(const float* x, int n, float y, float y_avanti, const colore* colori) override;
    void cedi_eventi() override;
    void bip() override;
    bool chiusa() const override { return chiusa_; }
    std::shared_ptr<const preparazione_superficie> preparazione(const float* x, int n, const colore* colori,
                                                                std::size_t voci) override;
    bool riga_pronta(const riga_superficie& r) override;

    // The window has gone: a running pass stops at once, no new one starts.
    void chiudi() { chiusa_ = true; }
    // Beeps since the window was created (the offscreen platform is silent).
    int bip_suonati() const { return bip_; }
    // Rows copied in as prepared since the window was created.
    long righe_preparate() const { return preparate_; }

private:
    struct approdo;
    class preparazione_finestra;
    struct riga_finestra;
    // The landing of samples x[0..n) in the present coordinates, made again
    // only when they or the coordinates change; null where the samples leave
    // a column out (a picture under 10 pixels wide, say).
    const approdo* approdo_per(const float* x, int n);
    // Marks the device row of user y as drawn since the last yield.
    void segna_riga(float y) { segna(riga_pixel(y)); }
    void segna(int riga);
    // The rows drawn since the last yield into da_mostrare_.
    void raccogli();
    // Hands da_mostrare_ to the window, painted before it returns: an update
    // left for the event loop would come after the beep where the pass ends
    // first (a delivery from the timer posts it when the loop has already
    // taken its events), and the beep would find nothing left to paint.
    void consegna();

    QWidget& finestra_;
    bool chiusa_ = false;
    int bip_ = 0;
    long preparate_ = 0;
    // Moves on whenever the coordinates are set: a row prepared under
    // another value (or for another picture size) no longer holds.
    std::uint64_t generazione_ = 0;
    std::shared_ptr<const approdo> approdo_;  // the last landing made
    // Device rows drawn since the last yield, in the order drawn.
    std::vector<int> segnate_;
    // Rows drawn and not yet handed to the window: a repaint sooner than the
    // display's next refresh would show nothing more.
    QRegion da_mostrare_;
    QElapsedTimer ultima_consegna_;
    // Hands them over once that refresh has come, also where a handler holds
    // the yield (a dialog) and no other yield comes meanwhile.
    QTimer prossima_consegna_;
};

}  // namespace quintavelo
