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

namespace quintavelo {

// Frames primo..ultimo: calcola(k, fatto) on `paralleli` threads of its own,
// each taking the lowest frame not yet taken, and consuma(k, fatto) on the
// calling thread, in the order of k, each the moment its frame is ready
// (never waiting while the frame it needs is there). At most `anticipo`
// frames (at least `paralleli`) are taken ahead of the one to hand on, so
// memory stays bounded however slow consuma is. The first failure of
// either ends the work: no frame is taken after it, frames in progress are
// finished and dropped, and it is returned. A calcola that throws counts
// as a failure (std::bad_alloc: "not enough memory"). The threads start
// with every signal blocked.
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
    bool fermo = false;
    esito errore;

    const auto ferma = [&](esito e) {
        const std::lock_guard<std::mutex> l(m);
        if (errore) errore = std::move(e);
        fermo = true;
        cambiato.notify_all();
    };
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
                e = fallito("not enough memory");
            } catch (const std::exception& x) {
                e = fallito(QString::fromLocal8Bit(x.what()));
            }
            if (!e) return ferma(std::move(e));
            const std::lock_guard<std::mutex> l(m);
            pronti[static_cast<std::size_t>((k - primo) % anticipo)] = std::move(fatto);
            cambiato.notify_all();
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
    for (int k = primo; k <= ultimo; ++k) {
        std::optional<T> fatto;
        {
            std::unique_lock<std::mutex> l(m);
            auto& posto = pronti[static_cast<std::size_t>((k - primo) % anticipo)];
            cambiato.wait(l, [&] { return fermo || posto.has_value(); });
            if (fermo) break;
            fatto = std::move(posto);
            posto.reset();
        }
        esito e = consuma(k, *fatto);
        const std::lock_guard<std::mutex> l(m);
        if (!e) {
            if (errore) errore = std::move(e);
            fermo = true;
        }
        ++da_consegnare;
        cambiato.notify_all();
        if (fermo) break;
    }
    for (std::thread& f : fili) f.join();
    return errore;
}

}  // namespace quintavelo
