// Fuzz target for the parameter file reader. Whatever it accepts, written
// and read again, gives the same bytes (reader, writer, reader, writer); the
// writer's text is always accepted; what it refuses leaves the set as it was.

#include <QByteArray>
#include <cstdint>
#include <string_view>

#include "files/file_parametri.h"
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

std::string_view vista(const QByteArray& b) { return {b.constData(), static_cast<std::size_t>(b.size())}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    const std::string_view ingresso(reinterpret_cast<const char*>(dati), n);
    const insieme_parametri prima = sentinella();
    insieme_parametri p = prima;
    if (!leggi_parametri_dati(ingresso, p)) {
        if (!(p == prima)) fallisce("a refused file changed the parameter set", ingresso);
        return 0;
    }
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
