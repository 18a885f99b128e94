// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/film/filmato.h"

#include <QByteArray>
#include <QString>

#include <charconv>
#include <dlfcn.h>
#include <string_view>

#include "files/sistema.h"
#include "tools/film/modulo_av.h"
#include "tools/film/testi_film.h"
#include "tools/moduli.h"

// A program that links FFmpeg's side in has it here; the renderer loads it.
extern "C" const quintavelo::tavola_av* quintavelo_filmati_av() __attribute__((weak));

namespace quintavelo {

namespace {

// FFmpeg's side, loaded once; null with the reason (ready for a message)
// when it cannot be.
const tavola_av* carica_av(QString* motivo = nullptr) {
    // Declared before t because t's initialiser writes into it. That initialiser runs once, and
    // other threads wait for it, so errore can be read later without a lock.
    static QString errore;
    static const tavola_av* const t = []() -> const tavola_av* {
        // A weak symbol that nothing defines has a null address, so this test tells a program with
        // FFmpeg's side linked in from one that must load the module.
        if (quintavelo_filmati_av) return quintavelo_filmati_av();
        QByteArray perche;
        void* h = apri_modulo(QUINTAVELO_MODULO_FILM, perche);
        const auto voce = h ? reinterpret_cast<decltype(&quintavelo_filmati_av)>(dlsym(h, "quintavelo_filmati_av")) : nullptr;
        if (!voce) {
            // Two failures meet here: with h set the module opened but lacks the symbol, and
            // dlerror() has the reason; with h null apri_modulo left it in perche.
            errore = testi_film::tr("FFmpeg's libraries are not available (%1)").arg(mostrabile(h ? QByteArray(dlerror()) : perche));
            return nullptr;
        }
        return voce();
    }();
    // A failed load is not tried again; each later call gets the same null and the same reason.
    if (!t && motivo) *motivo = errore;
    return t;
}

// Static storage, because the module's encoder keeps the address of this table for as long as it
// lives.
const chiamate_scrittura chiamate = {scrivi_tutto, sistema::s_fstat};

// ---- YUV4MPEG2 ----

class codificatore_y4m : public codificatore {
public:
    codificatore_y4m(const impostazioni_filmato& i, int fd) : i_(i), fd_(fd) {}
    int aggiungi(const quadro_yuv& q) override {
        // The header waits for the first frame, so opening the encoder writes nothing. The flag is
        // set only after the whole header went out.
        if (!intestazione_) {
            // 4:2:0 with the chroma between the lumas, as libswscale makes it
            const QByteArray t = QString("YUV4MPEG2 W%1 H%2 F%3:%4 Ip A1:1 C420jpeg XYSCSS=420JPEG XCOLORRANGE=LIMITED\n")
                                     .arg(i_.larghezza)
                                     .arg(i_.altezza)
                                     .arg(i_.fps.num)
                                     .arg(i_.fps.den)
                                     .toLatin1();
            if (const int e = scrivi_tutto(fd_, t.constData(), std::size_t(t.size()))) return e;
            intestazione_ = true;
        }
        static const char quadro[] = "FRAME\n";
        // The -1 leaves out the string's closing NUL, which would shift every byte after it.
        if (const int e = scrivi_tutto(fd_, quadro, sizeof quadro - 1)) return e;
        // The planes follow one another with no padding, chroma sides rounded up: a 5x3 frame is
        // 15 bytes of Y, then 3x2 = 6 each of U and V.
        for (const auto* piano : {&q.y, &q.u, &q.v})
            if (const int e = scrivi_tutto(fd_, reinterpret_cast<const char*>(piano->data()), piano->size())) return e;
        return 0;
    }
    int chiudi() override { return 0; }

private:
    impostazioni_filmato i_;
    // Borrowed from the destination: this class does not close it.
    int fd_;
    bool intestazione_ = false;
};

}  // namespace

// On false, tipo keeps its old value.
bool tipo_filmato_di(const percorso_file& nome, tipo_filmato& tipo) {
    if (nome.byte() == "-") {
        tipo = tipo_filmato::y4m;
        return true;
    }
    // Only the last path component counts, so the dot in "a.mp4/film" gives no type. Without a
    // slash lastIndexOf is -1 and the whole name is taken.
    const QByteArray file = nome.byte().mid(nome.byte().lastIndexOf('/') + 1);
    const qsizetype punto = file.lastIndexOf('.');
    // -1 is no dot at all, 0 a hidden file such as ".mp4", whose name is not an extension.
    if (punto <= 0) return false;
    const QByteArray e = file.mid(punto + 1).toLower();
    if (e == "mp4") tipo = tipo_filmato::mp4;
    else if (e == "mkv") tipo = tipo_filmato::mkv;
    else if (e == "webm") tipo = tipo_filmato::webm;
    else if (e == "y4m") tipo = tipo_filmato::y4m;
    else return false;
    return true;
}

// The result is built in r and copied to f only at the end, so f is unchanged on false.
bool leggi_frequenza(const QByteArray& testo, frequenza& f) {
    const std::string_view t(testo.constData(), static_cast<std::size_t>(testo.size()));
    const auto barra = t.find('/');
    frequenza r;
    if (barra != std::string_view::npos) {
        const auto a = std::from_chars(t.data(), t.data() + barra, r.num);
        const auto b = std::from_chars(t.data() + barra + 1, t.data() + t.size(), r.den);
        // Both numbers must use up their whole side of the bar: "30000/1001" passes, while "30/"
        // has no second number and "30/1/2" stops at the second bar.
        if (a.ec != std::errc{} || a.ptr != t.data() + barra || b.ec != std::errc{} || b.ptr != t.data() + t.size() ||
            r.num <= 0 || r.den <= 0)
            return false;
    } else {
        double v = 0;
        const auto a = std::from_chars(t.data(), t.data() + t.size(), v);
        // from_chars also reads "nan" and "inf"; !(v > 0) turns away the first, which v <= 0 would
        // let through, and the upper limit the second.
        if (a.ec != std::errc{} || a.ptr != t.data() + t.size() || t.empty() || !(v > 0) || v > 1000) return false;
        const tavola_av* av = carica_av();
        if (!av) return false;
        r = av->frazione(v);
    }
    const double v = double(r.num) / r.den;
    // Repeated for both forms: "1/2" and "0.5" get this far and are refused here as 0.5.
    if (v < 1 || v > 1000) return false;
    f = r;
    return true;
}

esito controlla_filmato(const impostazioni_filmato& i, const percorso_file& nome) {
    // a YUV4MPEG2 stream too takes its colours from libswscale
    QString motivo;
    const tavola_av* av = carica_av(&motivo);
    if (!av) return fallito(testi_film::tr("cannot make the movie %1: %2").arg(nome.mostrato(), motivo));
    // A raw stream needs no encoder and takes odd sizes, so the checks below are not for it.
    if (i.tipo == tipo_filmato::y4m) return {};
    if (!av->ha_codificatore(i.tipo))
        return fallito(testi_film::tr("cannot make the movie %1: this FFmpeg has no %2 encoder").arg(nome.mostrato(), nome_codec(i.tipo)));
    // This covers MKV as well as MP4: 1921x1080 is refused for both and accepted for WebM.
    if (i.tipo != tipo_filmato::webm && (i.larghezza % 2 || i.altezza % 2))
        return fallito(testi_film::tr("cannot make the movie %1: H.264 needs an even width and height, not %2x%3")
                           .arg(nome.mostrato())
                           .arg(i.larghezza)
                           .arg(i.altezza));
    return {};
}

// ---- RGB to YUV ----

struct convertitore_yuv::stato {
    // Must stay above sws: members are initialised in the order they are declared, and sws reads
    // av.
    const tavola_av* av = carica_av();
    void* sws = av ? av->nuovo_convertitore() : nullptr;
    ~stato() {
        if (sws) av->libera_convertitore(sws);
    }
};

convertitore_yuv::convertitore_yuv() : s_(std::make_unique<stato>()) {}
// Defined here, where stato is complete, since unique_ptr needs the full type to delete it.
convertitore_yuv::~convertitore_yuv() = default;

bool convertitore_yuv::converti(const std::uint32_t* pixel, int w, int h, std::ptrdiff_t passo, quadro_yuv& yuv) {
    // Without the module sws is null, and the && stops before av is used.
    return s_->sws && s_->av->converti(s_->sws, pixel, w, h, passo, yuv);
}

std::unique_ptr<codificatore> apri_codificatore(const impostazioni_filmato& i, destinazione& d, int& errore) {
    errore = 0;
    if (i.tipo == tipo_filmato::y4m) return std::make_unique<codificatore_y4m>(i, d.fd);
    // The reason goes into the destination. The module's encoder also keeps a reference to
    // d.motivo, so d must outlive the encoder returned.
    const tavola_av* av = carica_av(&d.motivo);
    if (!av) {
        // No system call failed, but the caller needs a nonzero errno beside the null pointer.
        errore = EIO;
        return nullptr;
    }
    // The module hands over a raw pointer it has released; from here the unique_ptr owns it.
    return std::unique_ptr<codificatore>(av->apri(i, d.fd, d.a_offset, d.motivo, chiamate, errore));
}

}  // namespace quintavelo
