// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the parameter file reader. It accepts exactly what the
// format allows, with every value as the item says, in the file's order;
// whatever it accepts, written and read again, gives the same bytes (reader,
// writer, reader, writer); what it refuses leaves the set as it was.

#include <QByteArray>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "files/file_parametri.h"
#include "files/numeri.h"
#include "verifica.h"

using namespace quintavelo;
using quintavelo::fuzz::fallisce;

namespace {

// A set no file of the seed corpus holds, to see what a read changed.
insieme_parametri sentinella() {
    insieme_parametri p;
    p.ingr = -7.25, p.centrox = 1e-300, p.centroy = 3.5e200, p.zreal = -0.125, p.zimm = 42;
    p.rp = -1, p.vp = 256, p.bp = 300, p.rd = -300, p.vd = 7, p.bd = 8, p.ri = 9, p.vi = 10, p.bi = 11;
    p.vel1 = 0.0625, p.vel2 = -1e10, p.vel3 = 6.5;
    p.lum = 201, p.sat = -2, p.modo = 17, p.perm = -6;
    return p;
}

// The 21 fields in the file's order, line by line (sat before lum).
struct campo {
    double insieme_parametri::* reale;
    std::int16_t insieme_parametri::* intero;
};
using ip = insieme_parametri;
const campo ordine[21] = {
    {&ip::ingr, nullptr}, {&ip::centrox, nullptr}, {&ip::centroy, nullptr},
    {&ip::zreal, nullptr}, {&ip::zimm, nullptr}, {nullptr, &ip::modo},
    {nullptr, &ip::rp}, {nullptr, &ip::vp}, {nullptr, &ip::bp},
    {nullptr, &ip::rd}, {nullptr, &ip::vd}, {nullptr, &ip::bd},
    {nullptr, &ip::ri}, {nullptr, &ip::vi}, {nullptr, &ip::bi},
    {&ip::vel1, nullptr}, {&ip::vel2, nullptr}, {&ip::vel3, nullptr},
    {nullptr, &ip::perm}, {nullptr, &ip::sat}, {nullptr, &ip::lum},
};

// What a read of these bytes must give over base, or nothing for a refusal:
// items between blanks, tabs, CRs and LFs (a byte order mark before the
// first ignored), each wholly a number of at most massimo_item characters,
// integer fields whole and within 16 bits and kept as they are; whatever
// follows the 21st item never counts.
std::optional<insieme_parametri> atteso(std::string_view t, insieme_parametri p) {
    const auto separatore = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t i = 0;
    for (int n = 0; n < 21;) {
        while (i < t.size() && separatore(t[i])) ++i;
        if (i == t.size()) return std::nullopt;
        const std::size_t da = i;
        while (i < t.size() && !separatore(t[i])) ++i;
        if (i - da > massimo_item) return std::nullopt;
        std::string_view item = t.substr(da, i - da);
        if (da == 0 && item.starts_with("\xEF\xBB\xBF")) item.remove_prefix(3);
        if (item.empty()) continue;
        double v = 0;
        if (leggi_numero(item, v) != item.size()) return std::nullopt;
        const campo& c = ordine[n++];
        if (c.reale) {
            p.*c.reale = v;
        } else {
            if (v != std::trunc(v) || v < -32768 || v > 32767) return std::nullopt;
            p.*c.intero = static_cast<std::int16_t>(v);
        }
    }
    return p;
}

std::string_view vista(const QByteArray& b) { return {b.constData(), static_cast<std::size_t>(b.size())}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    const std::string_view ingresso(reinterpret_cast<const char*>(dati), n);
    const insieme_parametri prima = sentinella();
    insieme_parametri p = prima;
    const std::optional<insieme_parametri> previsto = atteso(ingresso, prima);
    if (!leggi_parametri_dati(ingresso, p)) {
        if (!(p == prima)) fallisce("a refused file changed the parameter set", ingresso);
        if (previsto) fallisce("a file the format allows is refused", ingresso);
        return 0;
    }
    if (!previsto) fallisce("a file the format does not allow is accepted", ingresso);
    if (!(p == *previsto)) fallisce("the values read are not the items in the file's order", ingresso);
    const QByteArray t1 = testo_parametri(p);
    insieme_parametri q = prima;
    if (!leggi_parametri_dati(vista(t1), q)) fallisce("the writer's text of an accepted file is refused", ingresso);
    const QByteArray t2 = testo_parametri(q);
    if (t2 != t1) {
        quintavelo::fuzz::stampa_testo("written", vista(t1));
        quintavelo::fuzz::stampa_testo("written again", vista(t2));
        fallisce("read and written again, the file's text changes", ingresso);
    }
    // 7 lines of 3 items, CR LF after each and nothing after the last
    if (t1.count("\r\n") != 7 || !t1.endsWith("\r\n") || t1.count('\r') != 7 || t1.count('\n') != 7)
        fallisce("the writer's text is not 7 lines", ingresso);
    return 0;
}
