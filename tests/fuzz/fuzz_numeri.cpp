// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the number text. For any text: val_testo takes exactly the
// numeric beginning a strict reader (strtod) sees and gives its value; for
// any double (read from the text, or the input's first eight bytes taken as
// one): num_testo writes a finite number in the text form (sign position,
// no "0" before the point, at most 15 digits), which val_testo and strtod
// read as the same value, the value rounded to 15 significant digits, and
// which num_testo writes again unchanged.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "files/numeri.h"
#include "verifica.h"

using quintavelo::fuzz::fallisce;

namespace {

bool cifra(char c) { return c >= '0' && c <= '9'; }

// The numeric beginning by the text rules, written out here on their own:
// blanks, a sign, digits with at most one point, an exponent only when
// digits follow "E" and its sign. Returns its length (0: no digit) and the
// number itself without the leading blanks.
std::size_t inizio_numerico(std::string_view t, std::string& numero) {
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    const std::size_t da = i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool cifre = false, punto = false;
    for (; i < t.size(); ++i) {
        if (t[i] == '.' && !punto)
            punto = true;
        else if (cifra(t[i]))
            cifre = true;
        else
            break;
    }
    if (!cifre) return 0;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        if (j < t.size() && cifra(t[j])) {
            while (j < t.size() && cifra(t[j])) ++j;
            i = j;
        }
    }
    numero.assign(t.substr(da, i - da));
    return i;
}

bool stessi_bit(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void verifica_lettura(std::string_view t) {
    std::string numero;
    const std::size_t atteso = inizio_numerico(t, numero);
    double v = -1;
    const std::size_t preso = quintavelo::leggi_numero(t, v);
    if (preso != atteso) fallisce("leggi_numero takes another numeric beginning", t);
    if (!std::isfinite(v)) fallisce("val_testo gives a value outside the double range", t);
    if (atteso == 0) {
        if (!stessi_bit(v, 0.0)) fallisce("a text without digits does not give +0", t);
        return;
    }
    const double rigoroso = std::strtod(numero.c_str(), nullptr);
    double previsto = rigoroso;
    if (std::isinf(rigoroso)) previsto = std::copysign(DBL_MAX, rigoroso);  // beyond the range: the largest double
    if (previsto == 0) previsto = 0.0;                                       // a zero reads as +0
    if (!stessi_bit(v, previsto)) fallisce("val_testo differs from the nearest double", t);
}

// The text form of a double: a sign position, then digits with at most one
// point, no "0" before the point, no trailing zero or point after it, at
// most 15 significant digits; then at most an exponent "E", a sign and at
// least two digits. Zero is " 0".
bool forma_valida(const std::string& s) {
    if (s == " 0") return true;
    if (s.size() < 2 || (s[0] != ' ' && s[0] != '-') || s[1] == '0') return false;
    std::size_t i = 1, cifre = 0, punto = 0;
    for (; i < s.size() && (cifra(s[i]) || (s[i] == '.' && !punto)); ++i) {
        if (s[i] == '.') punto = i;
        else if (cifre || s[i] != '0') ++cifre;  // from the first significant digit
    }
    if (cifre == 0 || cifre > 15) return false;
    if (punto && (s[i - 1] == '0' || s[i - 1] == '.')) return false;
    if (i == s.size()) return true;
    if (s[i] != 'E' || i + 1 >= s.size() || (s[i + 1] != '+' && s[i + 1] != '-')) return false;
    std::size_t n = 0;
    for (i += 2; i < s.size(); ++i, ++n)
        if (!cifra(s[i])) return false;
    return n >= 2;
}

void verifica_scrittura(double x, std::string_view ingresso) {
    const std::string s1 = quintavelo::num_testo(x);
    if (!forma_valida(s1)) fallisce("num_testo writes an odd form", ingresso, s1);
    const double rigoroso = std::strtod(s1.c_str(), nullptr);
    if (!std::isfinite(rigoroso)) fallisce("num_testo writes a text beyond the double range", ingresso, s1);
    const double y = quintavelo::val_testo(s1);
    if (!stessi_bit(y, rigoroso == 0 ? 0.0 : rigoroso))
        fallisce("val_testo reads num_testo's text otherwise than strtod", ingresso, s1);
    const std::string s2 = quintavelo::num_testo(y);
    if (s2 != s1) {
        quintavelo::fuzz::stampa_testo("written again", s2);
        fallisce("written again, the text changes", ingresso, s1);
    }

    if (!std::isfinite(x)) return;  // NaN and the infinities: only a finite, stable text
    // the value rounded to 15 significant digits; where that rounding would
    // leave the range, the last digit goes toward zero instead
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(x));
    double r = std::strtod(buf, nullptr);
    if (std::isinf(r)) r = 1.79769313486231e308;
    if (!stessi_bit(y, x == 0 ? 0.0 : std::copysign(r, x)))
        fallisce("the text is not the value to 15 digits", ingresso, s1);
}

template <class T>
void verifica_intero(T i, std::string_view ingresso) {
    const std::string s = quintavelo::num_testo(i);
    std::string atteso(1, i < 0 ? '-' : ' ');
    atteso += std::to_string(i < 0 ? -static_cast<long long>(i) : static_cast<long long>(i));
    if (s != atteso) fallisce("an integer is written otherwise than its digits", ingresso, s);
    if (quintavelo::val_testo(s) != static_cast<double>(i)) fallisce("an integer does not read back", ingresso);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    const std::string_view t(reinterpret_cast<const char*>(dati), n);
    verifica_lettura(t);
    verifica_scrittura(quintavelo::val_testo(t), t);
    if (n >= sizeof(double)) {
        double x;
        std::memcpy(&x, dati, sizeof x);
        verifica_scrittura(x, t);
    }
    if (n >= sizeof(std::int32_t)) {
        std::int32_t i;
        std::memcpy(&i, dati, sizeof i);
        verifica_intero(i, t);
        verifica_intero(static_cast<std::int16_t>(i), t);
    }
    return 0;
}
