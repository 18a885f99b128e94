// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the renderer's module of Qt's writers: it takes one format
// and fails every picture with a reason full of control characters, as a
// writer's plug-in might word it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

char* copia(const char* t) {
    char* c = static_cast<char*>(std::malloc(std::strlen(t) + 1));
    if (c) std::strcpy(c, t);
    return c;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) char* quintavelo_formati_qt() { return copia("jpg"); }

__attribute__((visibility("default"))) int quintavelo_codifica_qt(const std::uint32_t*, std::ptrdiff_t, int, int,
                                                                  const char*, char**, std::size_t*, char** errore) {
    *errore = copia("broken\x1b[31m\r\ntwo lines\a");
    return -1;
}

}  // extern "C"
