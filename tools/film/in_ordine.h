// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Frames made several at once and handed on strictly in order.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "engine/fili.h"
#include "files/scrittura.h"
#include "tools/film/testi_film.h"

namespace quintavelo {

// Frames primo..ultimo: calcola(k, fatto) on `paralleli` threads of its own,
// each taking the lowest frame not yet taken, and consuma(k, fatto) on the
// calling thread, in the order of k, each the moment its frame is ready
// (never waiting while the frame it needs is there). At most `anticipo`
// frames (at least `paralleli`) are taken ahead of the one to hand on, so
// memory stays bounded however slow consuma is. A failure of calcola at
// frame k stops the taking of frames; the frames before k are still
// finished and handed on, and then k's failure is returned. A failure of
// consuma ends the work at once and is returned. A calcola that throws
// counts as a failure (std::bad_alloc: "not enough memory"). The threads
// start with every signal blocked.
template <class T>
esito in_ordine(int primo, int ultimo, int paralleli, int anticipo,
                const std::function<esito(int k, T& fatto)>& calcola,
                const std::function<esito(int k, T& fatto)>& consuma) {
    if (ultimo < primo) return {};
    const int totali = ultimo - primo + 1;
    paralleli = std::max(1, std::min(paralleli, totali));
    anticipo = std::max(anticipo, paralleli);
    std::vector<std::optional<T>> pronti(static_cast<std::size_t>(anticipo));  // frame k at (k - primo) % anticipo
    std::mutex m;
    std::condition_variable cambiato;
    int da_prendere = primo, da_consegnare = primo;
    int primo_fallito = ultimo + 1;  // the lowest frame whose calcola failed
    esito errore_calcolo;
    bool fermo = false;  // no frame is taken any more

    const auto lavora = [&] {
        for (;;) {
            int k;
            {
                std::unique_lock<std::mutex> l(m);
                cambiato.wait(l, [&] { return fermo || da_prendere > ultimo || da_prendere - da_consegnare < anticipo; });
                if (fermo || da_prendere > ultimo) return;
                k = da_prendere++;
            }
            T fatto{};
            esito e;
            try {
                e = calcola(k, fatto);
            } catch (const std::bad_alloc&) {
                e = fallito(testi_film::tr("not enough memory"));
            } catch (const std::exception& x) {
                e = fallito(QString::fromLocal8Bit(x.what()));
            }
            const std::lock_guard<std::mutex> l(m);
            if (e) {
                pronti[static_cast<std::size_t>((k - primo) % anticipo)] = std::move(fatto);
            } else {
                fermo = true;
                if (k < primo_fallito) primo_fallito = k, errore_calcolo = std::move(e);
            }
            cambiato.notify_all();
            if (!e) return;
        }
    };

    std::vector<std::thread> fili;
    {
        const segnali_bloccati bloccati;
        for (int i = 0; i < paralleli; ++i) {
            fili.emplace_back(lavora);
            nomina_filo(fili.back(), "qv-fotogramma");
        }
    }
    esito errore;
    for (int k = primo; k <= ultimo; ++k) {
        std::optional<T> fatto;
        {
            std::unique_lock<std::mutex> l(m);
            auto& posto = pronti[static_cast<std::size_t>((k - primo) % anticipo)];
            cambiato.wait(l, [&] { return k >= primo_fallito || posto.has_value(); });
            if (k >= primo_fallito) {
                errore = errore_calcolo;
                break;
            }
            fatto = std::move(posto);
            posto.reset();
        }
        esito e = consuma(k, *fatto);
        const std::lock_guard<std::mutex> l(m);
        ++da_consegnare;
        if (!e) {
            errore = std::move(e);
            fermo = true;
        }
        cambiato.notify_all();
        if (!errore) break;
    }
    for (std::thread& f : fili) f.join();
    return errore;
}

}  // namespace quintavelo
