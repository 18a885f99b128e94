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

// On x86-64 the loop below is also compiled for AVX2, chosen at the first
// call where the machine has it: there the values of four columns go at once.
// Integer arithmetic alone, so every variant gives the same pixels. Not under
// ThreadSanitizer: the choice runs while the program is being loaded, before
// the sanitizer's runtime is up, and its instrumented code would crash there.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUINTAVELO_SENZA_VARIANTI
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define QUINTAVELO_SENZA_VARIANTI
#endif
#if defined(__x86_64__) && defined(__has_attribute) && !defined(QUINTAVELO_SENZA_VARIANTI)
#if __has_attribute(target_clones)
#define QUINTAVELO_VARIANTI_X86 __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef QUINTAVELO_VARIANTI_X86
#define QUINTAVELO_VARIANTI_X86
#endif

// The progress pixels of the columns whose last samples are ultimo[0..m),
// the generator standing at stato before sample 0: sample i's three values
// are those after 3i + 1, 3i + 2 and 3i + 3 steps.
QUINTAVELO_VARIANTI_X86 void pixel_avanzamento(const int* ultimo, std::size_t m, std::uint64_t stato,
                                               QRgb* avanti) {
    using s = superficie_immagine;
    const std::uint64_t primo = s::contatore_dopo(stato, 1);
    const std::uint64_t per_campione = s::contatore_dopo(0, valori_avanzamento);
    for (std::size_t k = 0; k < m; ++k) {
        const std::uint64_t c = primo + static_cast<std::uint64_t>(ultimo[k]) * per_campione;
        avanti[k] = qRgb(s::canale_24(s::valore_24(c)), s::canale_24(s::valore_24(s::contatore_dopo(c, 1))),
                         s::canale_24(s::valore_24(s::contatore_dopo(c, 2))));
    }
}

}  // namespace

// Where a row's samples land, for one picture size and coordinate system:
// the columns they reach are da, da + 1, ... with none left out, and only the
// last sample on each column shows there.
struct superficie_finestra::approdo {
    std::uint64_t generazione = 0;
    QSize lato;
    std::vector<float> x;     // the samples it was made for
    int da = 0;               // first device column the samples reach
    std::vector<int> ultimo;  // for each column from da on, the last sample landing there

    // The pixels riga_campioni leaves on those columns, from the generator
    // at stato: the colours into campioni, the progress pixels into avanti
    // (either may be null). The values of the samples that do not show are
    // skipped, which a counter allows.
    void riempi(const colore* colori, std::uint64_t stato, QRgb* campioni, QRgb* avanti) const {
        if (campioni) {
            for (std::size_t k = 0; k < ultimo.size(); ++k) {
                const colore c = colori[ultimo[k]];
                campioni[k] = qRgb(c.r, c.g, c.b);
            }
        }
        if (avanti) pixel_avanzamento(ultimo.data(), ultimo.size(), stato, avanti);
    }
};

// The landing, the colours and the generator, copied when a pass's rows
// start being prepared; the workers read nothing else.
class superficie_finestra::preparazione_finestra final : public preparazione_superficie {
public:
    preparazione_finestra(std::shared_ptr<const approdo> a, std::uint64_t stato, const colore* colori,
                          std::size_t voci)
        : a_(std::move(a)), stato_(stato) {
        tavola_.reserve(voci);
        for (std::size_t c = 0; c < voci; ++c) tavola_.push_back(qRgb(colori[c].r, colori[c].g, colori[c].b));
    }
    std::unique_ptr<riga_superficie> prepara(int j, float y, float y_avanti, const std::int16_t* conti,
                                             int n) const override;

private:
    const std::shared_ptr<const approdo> a_;
    const std::uint64_t stato_;
    std::vector<QRgb> tavola_;  // the pixel of each count
};

// A prepared row: the pixels riga_campioni would leave in the columns its
// samples reach, in the sample row and in the progress row.
struct superficie_finestra::riga_finestra final : riga_superficie {
    std::uint64_t generazione = 0;
    QSize lato;
    std::uint64_t stato = 0, stato_dopo = 0;  // the generator before and after the row
    float y = 0, y_avanti = 0;
    int da = 0;
    std::size_t colonne = 0;
    std::unique_ptr<QRgb[]> campioni, avanti;  // colonne of each, every one written
};

std::unique_ptr<riga_superficie> superficie_finestra::preparazione_finestra::prepara(int j, float y, float y_avanti,
                                                                                    const std::int16_t* conti,
                                                                                    int n) const {
    if (static_cast<std::size_t>(n) != a_->x.size()) return nullptr;
    auto r = std::make_unique<riga_finestra>();
    r->generazione = a_->generazione;
    r->lato = a_->lato;
    // Each sample takes its values of the generator, landing or not.
    const std::uint64_t valori_riga = valori_avanzamento * static_cast<std::uint64_t>(n);
    r->stato = contatore_dopo(stato_, static_cast<std::uint64_t>(j) * valori_riga);
    r->stato_dopo = contatore_dopo(r->stato, valori_riga);
    r->y = y;
    r->y_avanti = y_avanti;
    r->da = a_->da;
    const std::vector<int>& ultimo = a_->ultimo;
    r->colonne = ultimo.size();
    r->campioni = std::make_unique_for_overwrite<QRgb[]>(r->colonne);
    r->avanti = std::make_unique_for_overwrite<QRgb[]>(r->colonne);
    for (std::size_t k = 0; k < r->colonne; ++k)
        r->campioni[k] = tavola_[static_cast<std::size_t>(conti[ultimo[k]])];
    pixel_avanzamento(ultimo.data(), r->colonne, r->stato, r->avanti.get());
    return r;
}

superficie_finestra::superficie_finestra(QWidget& finestra, int larghezza, int altezza)
    : superficie_immagine(larghezza, altezza), finestra_(finestra) {
    prossima_consegna_.setSingleShot(true);
    prossima_consegna_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&prossima_consegna_, &QTimer::timeout, &finestra_, [this] { consegna(); });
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
    if (n == 0) return;
    const approdo* a = approdo_per(x, n);
    if (a) {
        // the same pixels as sample by sample, with each column's landing known
        annerisci();
        const int sotto = riga_pixel(y), sopra = riga_pixel(y_avanti);
        // were both on one device row, each progress pixel would cover its sample
        a->riempi(colori, stato_generatore(),
                  sotto >= 0 && sotto != sopra ? reinterpret_cast<QRgb*>(immagine_.scanLine(sotto)) + a->da : nullptr,
                  sopra >= 0 ? reinterpret_cast<QRgb*>(immagine_.scanLine(sopra)) + a->da : nullptr);
        salta_valori(valori_avanzamento * static_cast<std::uint64_t>(n));
    } else {
        superficie_immagine::riga_campioni(x, n, y, y_avanti, colori);
    }
    segna_riga(y);
    segna_riga(y_avanti);
}

const superficie_finestra::approdo* superficie_finestra::approdo_per(const float* x, int n) {
    const auto stesso = [&] {
        return approdo_ && approdo_->generazione == generazione_ && approdo_->lato == immagine_.size() &&
               approdo_->x.size() == static_cast<std::size_t>(n) &&
               std::memcmp(approdo_->x.data(), x, approdo_->x.size() * sizeof(float)) == 0;
    };
    if (stesso()) return approdo_.get();
    approdo_.reset();
    // The samples land on columns that never decrease; a row can be filled
    // column by column only if they leave no column between the first and
    // the last.
    auto a = std::make_shared<approdo>();
    int prima = -1;
    for (int i = 0; i < n; ++i) {
        const int c = colonna_pixel(x[i]);
        if (c < 0) continue;
        if (prima < 0) {
            a->da = prima = c;
            a->ultimo.push_back(i);
        } else if (c == prima) {
            a->ultimo.back() = i;
        } else if (c == prima + 1) {
            prima = c;
            a->ultimo.push_back(i);
        } else {
            return nullptr;
        }
    }
    if (a->ultimo.empty()) return nullptr;
    a->generazione = generazione_;
    a->lato = immagine_.size();
    a->x.assign(x, x + n);
    approdo_ = std::move(a);
    return approdo_.get();
}

std::shared_ptr<const preparazione_superficie> superficie_finestra::preparazione(const float* x, int n,
                                                                                const colore* colori,
                                                                                std::size_t voci) {
    if (!approdo_per(x, n)) return nullptr;
    return std::make_shared<preparazione_finestra>(approdo_, stato_generatore(), colori, voci);
}

bool superficie_finestra::riga_pronta(const riga_superficie& riga) {
    const auto* r = dynamic_cast<const riga_finestra*>(&riga);
    // Another landing, another size, or the generator moved by someone else: not this row.
    if (!r || r->generazione != generazione_ || r->lato != immagine_.size() || r->stato != stato_generatore())
        return false;
    const int sotto = riga_pixel(r->y), sopra = riga_pixel(r->y_avanti);
    const std::size_t byte = r->colonne * sizeof(QRgb);
    // Were both on one device row, each progress pixel would cover its sample.
    if (sotto >= 0 && sotto != sopra)
        std::memcpy(reinterpret_cast<QRgb*>(immagine_.scanLine(sotto)) + r->da, r->campioni.get(), byte);
    if (sopra >= 0) std::memcpy(reinterpret_cast<QRgb*>(immagine_.scanLine(sopra)) + r->da, r->avanti.get(), byte);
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

void superficie_finestra::consegna() {
    prossima_consegna_.stop();
    if (da_mostrare_.isEmpty()) return;
    finestra_.repaint(da_mostrare_);
    da_mostrare_ = QRegion();
    ultima_consegna_.start();
}

void superficie_finestra::cedi_eventi() {
    raccogli();
    if (!da_mostrare_.isEmpty() && !prossima_consegna_.isActive()) {
        const qint64 resto = ultima_consegna_.isValid() ? refresh_ns(finestra_) - ultima_consegna_.nsecsElapsed() : 0;
        if (resto <= 0) consegna();
        else prossima_consegna_.start(static_cast<int>((resto + 999999) / 1000000));
    }
    QCoreApplication::processEvents();
}

void superficie_finestra::bip() {
    // what the pass drew is on the screen by its beep
    raccogli();
    consegna();
    ++bip_;
    QApplication::beep();
}

}  // namespace quintavelo
