// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/scrittori_qt.h"
#include "tools/render_testi.h"

#include "files/scrittura.h"
#include "tools/moduli.h"

#include <dlfcn.h>
#include <cstdlib>
#include <memory>

namespace quintavelo {

namespace {

using formati_fn = char* (*)();
using codifica_fn = int (*)(const std::uint32_t*, std::ptrdiff_t, int, int, const char*, char**, std::size_t*, char**);

// The two pointers may be called only while errore is empty; both entry points below test that
// first.
struct modulo {
    formati_fn formati = nullptr;
    codifica_fn codifica = nullptr;
    QString errore;
};

// The static is filled at the first call and kept for the life of the process, failure included: a
// module that did not open is not tried again, and later calls return the same message. The
// language makes this first filling happen once even if several threads arrive together.
const modulo& carica() {
    static const modulo m = [] {
        modulo r;
        QByteArray motivo;
        void* h = apri_modulo(QUINTAVELO_MODULO_QT, motivo);
        if (!h) {
            r.errore = testi_render::tr("Qt's image writers are not available (%1)").arg(mostrabile(motivo));
            return r;
        }
        r.formati = reinterpret_cast<formati_fn>(dlsym(h, "quintavelo_formati_qt"));
        r.codifica = reinterpret_cast<codifica_fn>(dlsym(h, "quintavelo_codifica_qt"));
        // One missing entry point is enough to refuse the module, so an empty errore means that
        // both were found.
        if (!r.formati || !r.codifica) r.errore = testi_render::tr("Qt's image writers are not available");
        return r;
    }();
    return m;
}

// The module allocates its results with malloc, so they must go back through free, not delete.
struct libera {
    void operator()(char* p) const { std::free(p); }
};

}  // namespace

QList<QByteArray> formati_qt(QString& errore) {
    const modulo& m = carica();
    if (!m.errore.isEmpty()) {
        errore = m.errore;
        return {};
    }
    const std::unique_ptr<char, libera> t(m.formati());
    // The module puts one space between names, so "bmp png" splits into two entries.
    return t ? QByteArray(t.get()).split(' ') : QList<QByteArray>{};
}

bool codifica_qt(const std::uint32_t* pixel, std::ptrdiff_t passo, int larghezza, int altezza, const QByteArray& formato,
                 QByteArray& dati, QString& errore) {
    const modulo& m = carica();
    if (!m.errore.isEmpty()) {
        errore = m.errore;
        return false;
    }
    char* d = nullptr;
    char* e = nullptr;
    std::size_t n = 0;
    // A non-zero result sets only e; d and n are read after a success alone.
    if (m.codifica(pixel, passo, larghezza, altezza, formato.constData(), &d, &n, &e) != 0) {
        const std::unique_ptr<char, libera> motivo(e);
        // the writer's own words, shown as a name is: no control character reaches the terminal
        errore = motivo ? mostrabile(QByteArray(motivo.get())) : testi_render::tr("Qt's image writer failed");
        return false;
    }
    // Owns the buffer before the copy, so it is freed however the function ends. The copy goes by
    // n because image bytes may contain zeros and the module adds no terminator.
    const std::unique_ptr<char, libera> file(d);
    dati = QByteArray(d, static_cast<qsizetype>(n));
    return true;
}

}  // namespace quintavelo
