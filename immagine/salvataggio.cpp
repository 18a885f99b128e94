// SPDX-License-Identifier: GPL-3.0-or-later
#include "immagine/salvataggio.h"

#include "files/bmp.h"
#include "files/file_parametri.h"
#include "files/lingua.h"

#include "engine/fili.h"

#include <QBuffer>
#include <algorithm>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

namespace quintavelo {

QByteArray bmp_immagine(const QImage& immagine, int threads) {
    if (immagine.isNull()) return {};
    if (immagine.format() != QImage::Format_RGB32) {
        // every picture the program draws is RGB32; Qt's writer for the rest
        QImage copia = immagine;
        copia.setDotsPerMeterX(bmp_punti_per_metro);
        copia.setDotsPerMeterY(bmp_punti_per_metro);
        QByteArray dati;
        QBuffer buffer(&dati);
        buffer.open(QIODevice::WriteOnly);
        if (!copia.save(&buffer, "BMP")) return {};
        return dati;
    }
    // The bytes Qt's BMP writer gives an RGB32 picture, written here without
    // its plug-in search.
    const int w = immagine.width(), h = immagine.height();
    if (!bmp_possibile(w, h)) return {};  // beyond what a BMP header can say
    const std::size_t riga = riga_bmp_byte(w);
    QByteArray dati(static_cast<qsizetype>(bmp_byte(w, h)), Qt::Uninitialized);
    const auto testa = testa_bmp(w, h);
    std::copy(testa.begin(), testa.end(), dati.data());
    // File row k is picture row h - 1 - k.
    char* const righe = dati.data() + testa_bmp_byte;
    const auto scrivi = [&](int da, int a) {
        for (int k = da; k < a; ++k)
            riga_in_bmp(reinterpret_cast<const QRgb*>(immagine.constScanLine(h - 1 - k)), w,
                        righe + static_cast<std::size_t>(k) * riga);
    };
    // Threads only for pieces of a quarter of a million pixels or more: the
    // buffer's fresh pages then fault in on every core, not one.
    const long long pixel = static_cast<long long>(w) * h;
    const int pezzi = static_cast<int>(std::clamp<long long>(pixel >> 18, 1, std::max(threads, 1)));
    const auto inizio = [&](int t) { return static_cast<int>(static_cast<long long>(h) * t / pezzi); };
    std::vector<std::thread> aiuti;
    aiuti.reserve(static_cast<std::size_t>(pezzi - 1));
    int fino = pezzi;  // pieces from here on are this thread's
    {
        const segnali_bloccati blocco;
        for (int t = 1; t < pezzi && fino == pezzi; ++t) {
            try {
                aiuti.emplace_back(scrivi, inizio(t), inizio(t + 1));
                nomina_filo(aiuti.back(), "quintavelo-bmp");
            } catch (const std::system_error&) {  // no thread to be had: this one does the rest
                fino = t;
            }
        }
    }
    scrivi(0, inizio(1));
    scrivi(inizio(fino), h);
    for (std::thread& t : aiuti) t.join();
    return dati;
}

esito file_vista(const percorso_file& percorso, const insieme_parametri& p, const QImage& immagine,
                 std::vector<uscita_file>& file, int threads) {
    if (esito e = controlla_nome(percorso); !e) return e;
    // encoded first, so that a picture that cannot be written stops the save before any file
    const QByteArray bmp = bmp_immagine(immagine, threads);
    if (bmp.isEmpty()) return fallito(testi_file::tr("cannot save %1: %2").arg(percorso.mostrato(), testi_file::tr("an empty picture")));
    file = {{percorso, testo_parametri(p)}, {percorso_bmp(percorso), bmp}};
    return {};
}

esito salva_vista(const percorso_file& percorso, const insieme_parametri& p, const QImage& immagine,
                  regole_scrittura regole) {
    std::vector<uscita_file> file;
    if (esito e = file_vista(percorso, p, immagine, file); !e) return e;
    // a name linked to its own picture would have both files land in one
    if (stesso_file(file[0].percorso, file[1].percorso))
        return fallito(testi_file::tr("cannot save %1: %2")
                           .arg(percorso.mostrato(), testi_file::tr("the picture would take the parameters' place")));
    return scrivi_insieme(file, regole);
}

}  // namespace quintavelo
