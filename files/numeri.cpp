// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/numeri.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace quintavelo {

namespace {

bool cifra(char c) { return c >= '0' && c <= '9'; }

std::string intero_testo(std::int64_t v) {
    char buf[24];
    const auto fine = std::to_chars(buf, buf + sizeof buf, v < 0 ? -v : v).ptr;
    std::string s(1, v < 0 ? '-' : ' ');
    s.append(buf, fine);
    return s;
}

}  // namespace

std::string num_testo(std::int16_t v) { return intero_testo(v); }
std::string num_testo(std::int32_t v) { return intero_testo(v); }

std::string num_testo(double v) {
    if (std::isnan(v)) return " 0";
    // An infinity is shown as the largest double, which reads back finite.
    if (std::isinf(v)) v = std::copysign(std::numeric_limits<double>::max(), v);
    if (v == 0) return " 0";

    // Scientific form with 14 digits after the point is the value correctly
    // rounded to 15 significant digits, exact ties to the even digit:
    // "d.ddddddddddddde+XX".
    char buf[40];
    const auto fine = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14).ptr;
    std::string cifre;
    cifre += buf[0];
    const char* p = buf + 2;
    while (*p != 'e') cifre += *p++;
    int esp = 0;
    std::from_chars(p + 1 + (p[1] == '+'), fine, esp);
    if (esp == std::numeric_limits<double>::max_exponent10) {
        // Near the largest double the rounding may go past it; the last digit
        // then goes toward zero, so every text stays a finite number.
        double indietro = 0;
        const std::string t = cifre + "e" + std::to_string(esp - 14);
        if (std::from_chars(t.data(), t.data() + t.size(), indietro).ec == std::errc::result_out_of_range) {
            std::size_t i = cifre.size();
            while (cifre[--i] == '0') cifre[i] = '9';
            --cifre[i];
        }
    }
    while (cifre.size() > 1 && cifre.back() == '0') cifre.pop_back();

    std::string s(1, v < 0 ? '-' : ' ');
    const int n = static_cast<int>(cifre.size());
    if (esp >= -4 && esp < 15) {
        if (esp >= 0) {
            // integer part, padded with zeros for a whole value
            s.append(cifre, 0, static_cast<std::size_t>(std::min(n, esp + 1)));
            if (n < esp + 1) s.append(static_cast<std::size_t>(esp + 1 - n), '0');
            if (n > esp + 1) {
                s += '.';
                s.append(cifre, static_cast<std::size_t>(esp + 1));
            }
        } else {
            s += '.';
            s.append(static_cast<std::size_t>(-esp - 1), '0');
            s += cifre;
        }
    } else {
        s += cifre[0];
        if (n > 1) {
            s += '.';
            s.append(cifre, 1);
        }
        s += 'E';
        s += esp < 0 ? '-' : '+';
        const int a = esp < 0 ? -esp : esp;
        if (a < 10) s += '0';
        s += std::to_string(a);
    }
    return s;
}

std::size_t leggi_numero(std::string_view t, double& valore) {
    valore = 0;
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    bool negativo = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negativo = t[i++] == '-';

    // Significant digits without leading and trailing zeros; the value is
    // cifre * 10^scala.
    std::string cifre;
    std::int64_t scala = 0;
    std::int64_t zeri_sospesi = 0;  // zeros after the last non-zero digit so far
    bool una_cifra = false;
    bool punto = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '.' && !punto) {
            punto = true;
            continue;
        }
        if (!cifra(c)) break;
        una_cifra = true;
        if (c == '0') {
            if (!cifre.empty()) ++zeri_sospesi;
            if (punto) --scala;
            continue;
        }
        cifre.append(static_cast<std::size_t>(zeri_sospesi), '0');
        zeri_sospesi = 0;
        cifre += c;
        if (punto) --scala;
    }
    if (!una_cifra) return 0;
    scala += zeri_sospesi;  // trailing zeros of the digits scale the rest

    // The exponent counts only when at least one digit follows "E" and its sign.
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        std::size_t j = i + 1;
        bool esp_neg = false;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) esp_neg = t[j++] == '-';
        if (j < t.size() && cifra(t[j])) {
            std::int64_t esp = 0;
            for (; j < t.size() && cifra(t[j]); ++j)
                if (esp < 1'000'000'000'000) esp = esp * 10 + (t[j] - '0');  // saturates far beyond any double
            scala += esp_neg ? -esp : esp;
            i = j;
        }
    }
    if (cifre.empty()) return i;  // zero

    // Decimal exponent of the leading digit: far beyond the double range on
    // either side is settled without converting.
    const std::int64_t guida = static_cast<std::int64_t>(cifre.size()) - 1 + scala;
    const double massimo = std::numeric_limits<double>::max();
    double m = 0;
    if (guida > 400) {
        m = massimo;
    } else if (guida < -400) {
        m = 0;
    } else {
        cifre += 'e';
        cifre += std::to_string(scala);
        const auto r = std::from_chars(cifre.data(), cifre.data() + cifre.size(), m);
        if (r.ec == std::errc::result_out_of_range) m = guida > 0 ? massimo : 0;
    }
    valore = negativo && m != 0 ? -m : m;  // a zero reads as +0 whatever its sign
    return i;
}

double val_testo(std::string_view testo) {
    double v = 0;
    leggi_numero(testo, v);
    return v;
}

}  // namespace quintavelo
