// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a fuzz target does when a property fails: says which and on what
// input, then aborts, so libFuzzer (or the corpus runner) keeps the input.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace quintavelo::fuzz {

// The text with every byte outside printable ASCII as \xNN.
inline void stampa_testo(const char* nome, std::string_view t) {
    std::fprintf(stderr, "%s: \"", nome);
    for (unsigned char c : t) {
        if (c >= ' ' && c <= '~' && c != '"' && c != '\\')
            std::fputc(c, stderr);
        else
            std::fprintf(stderr, "\\x%02X", c);
    }
    std::fprintf(stderr, "\" (%zu bytes)\n", t.size());
}

// perche says which property failed; testo, if any, is the text it failed on.
[[noreturn]] inline void fallisce(const char* perche, std::string_view ingresso, std::string_view testo = {}) {
    std::fprintf(stderr, "property failed: %s\n", perche);
    if (!testo.empty()) stampa_testo("text", testo);
    stampa_testo("input", ingresso);
    std::abort();
}

}  // namespace quintavelo::fuzz
