// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/superficie_finestra.h"

#include <QApplication>
#include <QScreen>
#include <cstring>

namespace quintavelo {

namespace {

// One refresh of the display the window is on, in nanoseconds.
qint64 refresh_ns(const QWidget& w) {
    const QScreen* schermo = w.screen();
    const double hz = schermo ? schermo->refreshRate() : 0;
    return static_cast<qint64>(1e9 / (hz >= 1 ? hz : 60));
}

}  // namespace

// The landing of a row's samples and the generator, copied when a pass's
// rows start being prepared; the workers read nothing else.
class superficie_finestra::preparazione_finestra final : public preparazione_superficie {
public:
    preparazione_finestra(std::uint64_t generazione, QSize lato, std::uint64_t stato, int n, int da,
                          std::vector<int> ultimo)
        : generazione_(generazione), lato_(lato), stato_(stato), n_(n), da_(da), ultimo_(std::move(ultimo)) {}
    std::unique_ptr<riga_superficie> prepara(int j, float y, float y_avanti, const colore* colori,
                                             int n) const override;

private:
    const std::uint64_t generazione_;
    const QSize lato_;  // the picture's size: the landing depends on it
    const std::uint64_t stato_;
    const int n_;
    const int da_;                  // first device column the samples reach
    const std::vector<int> ultimo_;  // for each column from da_ on, the last sample landing there
};

// A prepared row: the pixels riga_campioni would leave in the columns its
// samples reach, in the sample row and in the progress row.
struct superficie_finestra::riga_finestra final : riga_superficie {
    std::uint64_t generazione = 0;
    QSize lato;
    std::uint64_t stato = 0, stato_dopo = 0;  // the generator before and after the row
    float y = 0, y_avanti = 0;
    int da = 0;
    std::vector<QRgb> campioni, avanti;
};

std::unique_ptr<riga_superficie> superficie_finestra::preparazione_finestra::prepara(int j, float y, float y_avanti,
                                                                                    const colore* colori,
                                                                                    int n) const {
    if (n != n_) return nullptr;
    auto r = std::make_unique<riga_finestra>();
    r->generazione = generazione_;
    r->lato = lato_;
    // Each sample takes its values of the generator, landing or not.
    const std::uint64_t valori_riga = valori_avanzamento * static_cast<std::uint64_t>(n);
    r->stato = contatore_dopo(stato_, static_cast<std::uint64_t>(j) * valori_riga);
    r->stato_dopo = contatore_dopo(r->stato, valori_riga);
    r->y = y;
    r->y_avanti = y_avanti;
    r->da = da_;
    r->campioni.resize(ultimo_.size());
    r->avanti.resize(ultimo_.size());
    // Only the last sample on a column shows there; the values of the others
    // are skipped, which a counter allows.
    for (std::size_t k = 0; k < ultimo_.size(); ++k) {
        const int i = ultimo_[k];
        const colore c = colori[i];
        r->campioni[k] = qRgb(c.r, c.g, c.b);
        const std::uint64_t s = contatore_dopo(r->stato, valori_avanzamento * static_cast<std::uint64_t>(i));
        r->avanti[k] = qRgb(canale_24(valore_24(contatore_dopo(s, 1))), canale_24(valore_24(contatore_dopo(s, 2))),
                            canale_24(valore_24(contatore_dopo(s, 3))));
    }
    return r;
}

superficie_finestra::superficie_finestra(QWidget& finestra, int larghezza, int altezza)
    : superficie_immagine(larghezza, altezza), finestra_(finestra) {
    prossima_consegna_.setSingleShot(true);
    prossima_consegna_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&prossima_consegna_, &QTimer::timeout, &finestra_, [this] { consegna(false); });
}

void superficie_finestra::unita_pixel() {
    superficie_immagine::unita_pixel();
    ++generazione_;
}

void superficie_finestra::imposta_coordinate(double sinistra, double alto, double destra, double basso) {
    superficie_immagine::imposta_coordinate(sinistra, alto, destra, basso);
    ++generazione_;
}

void superficie_finestra::punto(float x, float y, colore c) {
    superficie_immagine::punto(x, y, c);
    segna_riga(y);
}

void superficie_finestra::riga_campioni(const float* x, int n, float y, float y_avanti, const colore* colori) {
    superficie_immagine::riga_campioni(x, n, y, y_avanti, colori);
    if (n == 0) return;
    segna_riga(y);
    segna_riga(y_avanti);
}

std::shared_ptr<const preparazione_superficie> superficie_finestra::preparazione(const float* x, int n) {
    // The samples land on columns that never decrease; a row can be copied in
    // whole only if they leave no column between the first and the last.
    int da = -1, prima = -1;
    std::vector<int> ultimo;
    for (int i = 0; i < n; ++i) {
        const int c = colonna_pixel(x[i]);
        if (c < 0) continue;
        if (da < 0) {
            da = prima = c;
            ultimo.push_back(i);
        } else if (c == prima) {
            ultimo.back() = i;
        } else if (c == prima + 1) {
            prima = c;
            ultimo.push_back(i);
        } else {
            return nullptr;
        }
    }
    if (ultimo.empty()) return nullptr;
    return std::make_shared<preparazione_finestra>(generazione_, immagine_.size(), stato_generatore(), n, da,
                                                   std::move(ultimo));
}

bool superficie_finestra::riga_pronta(const riga_superficie& riga) {
    const auto* r = dynamic_cast<const riga_finestra*>(&riga);
    // Another landing, another size, or the generator moved by someone else: not this row.
    if (!r || r->generazione != generazione_ || r->lato != immagine_.size() || r->stato != stato_generatore())
        return false;
    const int sotto = riga_pixel(r->y), sopra = riga_pixel(r->y_avanti);
    const std::size_t byte = r->campioni.size() * sizeof(QRgb);
    // Were both on one device row, each progress pixel would cover its sample.
    if (sotto >= 0 && sotto != sopra)
        std::memcpy(reinterpret_cast<QRgb*>(immagine_.scanLine(sotto)) + r->da, r->campioni.data(), byte);
    if (sopra >= 0) std::memcpy(reinterpret_cast<QRgb*>(immagine_.scanLine(sopra)) + r->da, r->avanti.data(), byte);
    imposta_stato_generatore(r->stato_dopo);
    segna(sotto);
    segna(sopra);
    ++preparate_;
    return true;
}

void superficie_finestra::segna(int riga) {
    if (riga < 0) return;
    if (segnate_.empty() || segnate_.back() != riga) segnate_.push_back(riga);
}

void superficie_finestra::raccogli() {
    // a pass's row and its progress row, a few apart: the region joins
    // neighbouring rows itself
    for (const int riga : segnate_) da_mostrare_ += QRect(0, riga, immagine_.width(), 1);
    segnate_.clear();
}

void superficie_finestra::consegna(bool ora) {
    prossima_consegna_.stop();
    if (da_mostrare_.isEmpty()) return;
    if (ora) finestra_.repaint(da_mostrare_);
    else finestra_.update(da_mostrare_);
    da_mostrare_ = QRegion();
    ultima_consegna_.start();
}

void superficie_finestra::cedi_eventi() {
    raccogli();
    if (!da_mostrare_.isEmpty() && !prossima_consegna_.isActive()) {
        const qint64 resto = ultima_consegna_.isValid() ? refresh_ns(finestra_) - ultima_consegna_.nsecsElapsed() : 0;
        if (resto <= 0) consegna(false);
        else prossima_consegna_.start(static_cast<int>((resto + 999999) / 1000000));
    }
    QCoreApplication::processEvents();
}

void superficie_finestra::bip() {
    // what the pass drew is on the screen by its beep
    raccogli();
    consegna(true);
    ++bip_;
    QApplication::beep();
}

}  // namespace quintavelo
