// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/moduli.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace quintavelo {

// Loads a module with dlopen from paths built on the running executable's own folder, taking the
// first that opens.
void* apri_modulo(const char* nome, QByteArray& motivo) {
    char esegue[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", esegue, sizeof esegue - 1);
    QByteArray cartella = n > 0 ? QByteArray(esegue, n) : QByteArray();
    cartella.truncate(cartella.lastIndexOf('/') + 1);
    motivo.clear();
    for (const QByteArray& p : {cartella + nome, cartella + "../" QUINTAVELO_CARTELLA_MODULI "/" + nome}) {
        if (void* h = dlopen(p.constData(), RTLD_NOW | RTLD_LOCAL)) return h;
        // Only the first path's error is kept, so a second failure does not replace it.
        if (motivo.isEmpty()) motivo = dlerror();
    }
    return nullptr;
}

}  // namespace quintavelo
