// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/righe_immagine.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "engine/colore.h"
#include "engine/iterazione.h"
#include "engine/spazzata.h"
#include "engine/fili.h"
#include "engine/piano_righe.h"
#include "engine/righe.h"
#include "engine/veloce/in_parallelo.h"
#include "engine/veloce/veloce.h"
#include "engine/vista.h"

namespace quintavelo {

namespace {

// The texts of the bands (see tools/README.md, "Texts and translations").
struct testi_righe {
    Q_DECLARE_TR_FUNCTIONS(righe_render)
};

// What a band may hold, about: small enough for any size, large enough that
// every thread has rows to take.
constexpr double byte_per_fascia = 24.0 * 1024 * 1024;

// The pass's own rows that an area's picture and grid keep, landing as the
// renderer's surface lands them.
piano_righe piano_bande(int larghezza, int altezza) {
    return piano_area(larghezza, altezza, approdo_area(larghezza, altezza));
}
// The bands start from no picture: they need every device pixel painted.
bool per_bande(const piano_righe& p) { return p.possibile && p.ogni_pixel; }

// Rows a band takes: as many as fit its bytes, or as asked.
int righe_per_fascia(const richiesta_righe& r, double byte_riga, int righe) {
    const double n = r.righe_per_fascia > 0 ? r.righe_per_fascia : byte_per_fascia / byte_riga;
    return static_cast<int>(std::clamp(n, 1.0, static_cast<double>(std::max(righe, 1))));
}

vista_righe vista_di(const richiesta_righe& r, const geometria& g) {
    const insieme_parametri& p = r.parametri;
    return {p.centrox, p.centroy, ingr_minimo(p.ingr), p.zreal, p.zimm, g.xmin, g.xmax, r.passi};
}

std::vector<colore> colori_di(const richiesta_righe& r) { return colori_conti(campi_colore_di(r.parametri), r.passi); }

// The bands handed over one by one, in order, to a thread of their own,
// while the next one is made: two bands in flight.
class consegna_in_ordine {
public:
    consegna_in_ordine(int bande, std::function<esito(int banda)> lavoro)
        : bande_(bande), lavoro_(std::move(lavoro)) {
        const segnali_bloccati blocco;  // a signal to the process reaches the caller, which may be waiting on it
        filo_ = std::thread([this] { scorri(); });
        nomina_filo(filo_, "quintavelo-fasc");
    }
    ~consegna_in_ordine() { fine(); }

    // Waits until band b's buffer (that of band b - 2) is free again; false
    // once the work has failed.
    bool attendi_libera(int b) {
        std::unique_lock l(m_);
        cv_.wait(l, [&] { return fallito_ || consumate_ >= b - 1; });
        return !fallito_;
    }
    void pronta(int b) {
        {
            const std::lock_guard l(m_);
            pronte_ = b + 1;
        }
        cv_.notify_all();
    }
    // Waits for every band handed over; the outcome.
    esito fine() {
        if (filo_.joinable()) filo_.join();
        return risultato_;
    }

private:
    void scorri() {
        for (int b = 0; b < bande_; ++b) {
            {
                std::unique_lock l(m_);
                cv_.wait(l, [&] { return pronte_ > b; });
            }
            esito e;
            try {
                e = lavoro_(b);
            } catch (const std::bad_alloc&) {
                e = fallito(testi_righe::tr("out of memory"));
            }
            {
                const std::lock_guard l(m_);
                consumate_ = b + 1;
                if (!e) {
                    risultato_ = e;
                    fallito_ = true;
                }
            }
            cv_.notify_all();
            if (!e) return;
        }
    }

    const int bande_;
    std::function<esito(int)> lavoro_;
    std::mutex m_;
    std::condition_variable cv_;
    int pronte_ = 0, consumate_ = 0;
    bool fallito_ = false;
    esito risultato_;
    std::thread filo_;
};

// Runs fai(b) for every band on the calling thread and dai(b) for each in
// order on another, two bands in flight; the first failure of dai stops it.
esito in_bande(int bande, const std::function<void(int)>& fai_banda, const std::function<esito(int)>& dai,
               double* secondi) {
    const auto fai = [&](int b) {
        const auto inizio = std::chrono::steady_clock::now();
        fai_banda(b);
        if (secondi) *secondi += std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
    };
    if (bande <= 0) return {};
    if (!dai) {
        for (int b = 0; b < bande; ++b) fai(b);
        return {};
    }
    consegna_in_ordine consegna(bande, dai);
    for (int b = 0; b < bande; ++b) {
        if (!consegna.attendi_libera(b)) break;
        fai(b);
        consegna.pronta(b);
    }
    return consegna.fine();
}

// The pass's own picture and grid: the rows that some pixel or cell keeps,
// in bands from the top (or, for the pixels alone, from the bottom).
esito righe_della_passata(const richiesta_righe& r, const consumatori_righe& c, bool immagine, bool conti) {
    const piano_righe piano = piano_bande(r.larghezza, r.altezza);
    if (!per_bande(piano)) return fallito(testi_righe::tr("the area is too small for bands"));
    const int w = r.larghezza;
    const bool dal_basso = c.dal_basso && !conti;
    std::vector<int> tenute = piano.tenute(immagine, conti);  // rows, in the order handed over
    if (!dal_basso) std::reverse(tenute.begin(), tenute.end());
    // the grid row of row j from the top (0 is ymax)
    const auto cella_dall_alto = [&](int j) { return piano.g.ymax - piano.riga_griglia(j); };

    const int colonne = piano.g.xmax - piano.g.xmin + 1, righe_griglia = piano.g.ymax - piano.g.ymin + 1;
    const int campioni = static_cast<int>(piano.colonna_pixel.size());
    const double per_riga = (immagine ? 4.0 * w : 0) + (conti ? 5.0 * colonne : 0) + 64;
    const int per_fascia = righe_per_fascia(r, per_riga, static_cast<int>(tenute.size()));
    const int bande = static_cast<int>((tenute.size() + per_fascia - 1) / per_fascia);

    // What each band completes: device rows [da, a) and grid rows from the top [celle_da, celle_a).
    struct banda {
        int da = 0, a = 0, celle_da = 0, celle_a = 0;
    };
    std::vector<banda> bs(static_cast<std::size_t>(bande));
    {
        int r_prima = dal_basso ? r.altezza : 0, c_prima = 0;
        for (int b = 0; b < bande; ++b) {
            banda& x = bs[b];
            const std::size_t k0 = static_cast<std::size_t>(b) * per_fascia,
                              k1 = std::min(tenute.size(), k0 + static_cast<std::size_t>(per_fascia));
            int r_min = r.altezza, r_max = -1, c_max = -1;
            for (std::size_t k = k0; k < k1; ++k) {
                const int j = tenute[k];
                if (immagine && piano.tiene_pixel(j)) {
                    r_min = std::min(r_min, piano.riga_pixel[j]);
                    r_max = std::max(r_max, piano.riga_pixel[j]);
                }
                if (conti && piano.tiene_cella(j)) c_max = std::max(c_max, cella_dall_alto(j));
            }
            const bool ultima = b == bande - 1;
            if (dal_basso) {
                x.a = r_prima;
                x.da = ultima ? 0 : std::min(r_prima, r_min);
                r_prima = x.da;
            } else {
                x.da = r_prima;
                x.a = ultima ? r.altezza : std::max(r_prima, r_max + 1);
                r_prima = x.a;
            }
            x.celle_da = c_prima;
            x.celle_a = ultima ? righe_griglia : std::max(c_prima, c_max + 1);
            c_prima = x.celle_a;
        }
    }
    int righe_max = 0;
    for (const banda& x : bs) righe_max = std::max(righe_max, x.a - x.da);

    const std::vector<colore> colori = colori_di(r);
    const std::vector<pixel_rgb> tavola = pixel_dei_colori(colori.data(), colori.size());
    const vista_righe vista = vista_di(r, piano.g);

    // Two of everything a band fills: one being made, one being handed over.
    struct memoria_banda {
        std::vector<pixel_rgb> pixel;
        std::vector<std::string> testi;  // of each grid row of the band
        std::string conti;
    };
    std::array<memoria_banda, 2> mem;
    for (memoria_banda& m : mem) {
        if (immagine) m.pixel.resize(static_cast<std::size_t>(righe_max) * static_cast<std::size_t>(w));
        if (conti) m.testi.resize(static_cast<std::size_t>(per_fascia));
    }
    std::string zeri;  // a grid row no sample rounds to
    if (conti) {
        for (int i = 0; i < colonne; ++i) voce_conti(zeri, 0, i + 1 == colonne);
    }
    // the grid column of each sample when it is the last rounding there, else -1
    std::vector<int> ultimo_su_colonna(static_cast<std::size_t>(colonne), -1);
    for (int i = 0; i < campioni; ++i) ultimo_su_colonna[piano.colonna_griglia[i] - piano.g.xmin] = i;

    righe_fatte<long long> conteggio(c.avanzamento, static_cast<long long>(tenute.size()));
    std::vector<double> yy;
    const auto fai = [&](int b) {
        memoria_banda& m = mem[b % 2];
        const banda& x = bs[b];
        const std::size_t k0 = static_cast<std::size_t>(b) * per_fascia,
                          k1 = std::min(tenute.size(), k0 + static_cast<std::size_t>(per_fascia));
        yy.clear();
        for (std::size_t k = k0; k < k1; ++k) yy.push_back(piano.ys[tenute[k]]);
        conta_righe_in_parallelo(vista, yy, r.threads, [&](std::size_t k, const std::int16_t* n) {
            const int j = tenute[k0 + k];
            if (immagine && piano.tiene_pixel(j)) {
                const int riga = piano.riga_pixel[j];
                pixel_rgb* const p = m.pixel.data() + static_cast<std::size_t>(riga - x.da) * w;
                dipingi_campioni(p, piano.colonna_pixel.data(), n, campioni, tavola.data());
                if (c.riga) c.riga(riga, p);
            }
            if (conti && piano.tiene_cella(j)) {
                std::string& t = m.testi[k];
                t.clear();
                for (int col = 0; col < colonne; ++col) {
                    const int i = ultimo_su_colonna[static_cast<std::size_t>(col)];
                    voce_conti(t, i >= 0 ? n[i] : 0, col + 1 == colonne);
                }
            }
            conteggio.fatta();
        });
        if (conti) {
            // the band's grid rows in order, with the rows no sample reached
            std::vector<int> testo_di(static_cast<std::size_t>(x.celle_a - x.celle_da), -1);
            for (std::size_t k = k0; k < k1; ++k)
                if (piano.tiene_cella(tenute[k])) testo_di[cella_dall_alto(tenute[k]) - x.celle_da] = static_cast<int>(k - k0);
            m.conti.clear();
            if (b == 0) testa_conti(m.conti, piano.g);
            for (int t : testo_di) m.conti += t >= 0 ? m.testi[static_cast<std::size_t>(t)] : zeri;
        }
    };
    std::function<esito(int)> dai;
    if (c.fascia)
        dai = [&](int b) {
            const memoria_banda& m = mem[b % 2];
            fascia_righe f;
            f.da = bs[b].da;
            f.n = immagine ? bs[b].a - bs[b].da : 0;
            f.pixel = immagine ? m.pixel.data() : nullptr;
            f.conti = m.conti;
            return c.fascia(f);
        };
    return in_bande(bande, fai, dai, c.secondi_calcolo);
}

// The mean of K x K colour channels, rounded to the nearest integer, halves
// to even, for every sum there can be.
std::vector<std::uint8_t> medie(int k) {
    const int n = k * k;
    std::vector<std::uint8_t> m(static_cast<std::size_t>(255 * n + 1));
    for (int s = 0; s <= 255 * n; ++s) {
        int q = s / n;
        const int resto = s % n;
        if (2 * resto > n || (2 * resto == n && (q & 1))) ++q;
        m[static_cast<std::size_t>(s)] = static_cast<std::uint8_t>(q);
    }
    return m;
}

// K x K samples in each pixel: in device-pixel terms at (c + (2s + 1) / 2K,
// r + (2t + 1) / 2K) for s, t = 0 .. K - 1, taken to user units as the
// picture maps them (the left edge xmin, the right edge xmax over W pixels;
// the top ymax, the bottom ymin over H) and from there to the plane as
// every sample is, centre + ((2 * pos) / xmax) / ingr. Each position is
// one division of exact integers, then one addition:
//     x = xmin + (xmax * (2Kc + 2s + 1)) / (K * W)
//     y = ymax - (ymax * (2Kr + 2t + 1)) / (K * H)
double posizione_campione(int meta, int indice, int sotto, int k, int lato) {
    return (static_cast<double>(meta) * static_cast<double>(2 * k * indice + 2 * sotto + 1)) /
           static_cast<double>(k * lato);
}

esito righe_campionate(const richiesta_righe& r, const consumatori_righe& c) {
    const int k = r.campionamento, w = r.larghezza, h = r.altezza;
    const geometria g = geometria_area(w, h);
    const vista_righe vista = vista_di(r, g);
    const std::size_t kw = static_cast<std::size_t>(k) * static_cast<std::size_t>(w);
    std::vector<double> cx(kw);
    for (int col = 0; col < w; ++col)
        for (int s = 0; s < k; ++s)
            cx[static_cast<std::size_t>(col) * k + s] =
                punto_piano(vista.centrox, g.xmin + posizione_campione(g.xmax, col, s, k, w), vista.xmax, vista.ingr);
    const std::vector<colore> colori = colori_di(r);
    const std::vector<std::uint8_t> media = medie(k);

    const double per_riga = 4.0 * w + 6.0 * k * w + 64;
    const int per_fascia = righe_per_fascia(r, per_riga, h);
    const fasce_uniformi fasce{h, per_fascia, c.dal_basso && !r.conti};
    const int bande = fasce.numero();

    struct memoria_banda {
        std::vector<pixel_rgb> pixel;
        std::vector<std::uint16_t> somme;  // of each sample row: each pixel's K samples summed, channel by channel
        std::unique_ptr<std::atomic<int>[]> finite;  // of each device row: its sample rows done
    };
    std::array<memoria_banda, 2> mem;
    for (memoria_banda& m : mem) {
        m.pixel.resize(static_cast<std::size_t>(per_fascia) * w);
        m.somme.resize(static_cast<std::size_t>(per_fascia) * k * 3 * w);
        m.finite = std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(per_fascia));
    }
    righe_fatte<long long> conteggio(c.avanzamento, static_cast<long long>(h) * k);
    std::vector<double> yy;
    const auto fai = [&](int b) {
        memoria_banda& m = mem[b % 2];
        const int da = fasce.da(b), a = fasce.a(b);
        yy.clear();
        for (int riga = da; riga < a; ++riga) {
            m.finite[static_cast<std::size_t>(riga - da)].store(0, std::memory_order_relaxed);
            for (int t = 0; t < k; ++t) yy.push_back(g.ymax - posizione_campione(g.ymax, riga, t, k, h));
        }
        conta_righe_in_parallelo(cx, vista, yy, r.threads, [&](std::size_t q, const std::int16_t* n) {
            const std::size_t locale = q / static_cast<std::size_t>(k);
            std::uint16_t* s = m.somme.data() + q * 3 * static_cast<std::size_t>(w);
            for (int col = 0; col < w; ++col, s += 3) {
                unsigned sr = 0, sg = 0, sb = 0;
                for (int i = 0; i < k; ++i) {
                    const colore& x = colori[static_cast<std::size_t>(n[static_cast<std::size_t>(col) * k + i])];
                    sr += x.r;
                    sg += x.g;
                    sb += x.b;
                }
                s[0] = static_cast<std::uint16_t>(sr);
                s[1] = static_cast<std::uint16_t>(sg);
                s[2] = static_cast<std::uint16_t>(sb);
            }
            // the thread that ends a device row's last sample row makes its pixels
            if (m.finite[locale].fetch_add(1, std::memory_order_acq_rel) == k - 1) {
                const std::uint16_t* const prima = m.somme.data() + locale * k * 3 * static_cast<std::size_t>(w);
                pixel_rgb* const p = m.pixel.data() + locale * static_cast<std::size_t>(w);
                for (int col = 0; col < w; ++col) {
                    unsigned sr = 0, sg = 0, sb = 0;
                    for (int t = 0; t < k; ++t) {
                        const std::uint16_t* x = prima + (static_cast<std::size_t>(t) * w + col) * 3;
                        sr += x[0];
                        sg += x[1];
                        sb += x[2];
                    }
                    p[col] = pixel_di(media[sr], media[sg], media[sb]);
                }
                if (c.riga) c.riga(da + static_cast<int>(locale), p);
            }
            conteggio.fatta();
        });
    };
    std::function<esito(int)> dai;
    if (c.fascia)
        dai = [&](int b) {
            fascia_righe f;
            f.da = fasce.da(b);
            f.n = fasce.a(b) - f.da;
            f.pixel = mem[b % 2].pixel.data();
            return c.fascia(f);
        };
    return in_bande(bande, fai, dai, c.secondi_calcolo);
}

}  // namespace

void testa_conti(std::string& t, const geometria& g) {
    for (const int v : {int(g.xmin), int(g.xmax), int(g.ymin)}) voce_conti(t, v, false);
    voce_conti(t, g.ymax, true);
}

bool righe_possibili(int larghezza, int altezza) { return per_bande(piano_bande(larghezza, altezza)); }

esito produci_righe(const richiesta_righe& r, const consumatori_righe& c) {
    if (r.campionamento <= 1 || !r.immagine) return righe_della_passata(r, c, r.immagine, r.conti);
    if (esito e = righe_campionate(r, c); !e) return e;
    if (!r.conti) return {};
    consumatori_righe solo_conti = c;
    solo_conti.riga = nullptr;
    return righe_della_passata(r, solo_conti, false, true);
}

double memoria_righe(const richiesta_righe& r) {
    const geometria g = geometria_area(r.larghezza, r.altezza);
    const double w = r.larghezza, colonne = g.xmax - g.xmin + 1;
    // the plan: positions and their pixels, rows and cells
    double byte = 24.0 * (r.altezza / 0.9 + 2) + 16.0 * (w / 0.9 + 2) + 8.0 * (r.altezza + colonne);
    byte += 2 * byte_per_fascia + 4.0 * w * 2 + 2.0 * std::max(r.campionamento, 1) * w * righe_in_volo_per_thread * threads_da_usare(r.threads);
    if (r.campionamento > 1) byte += 8.0 * r.campionamento * w;
    return byte;
}

}  // namespace quintavelo
