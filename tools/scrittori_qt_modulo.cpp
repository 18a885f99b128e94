// SPDX-License-Identifier: GPL-3.0-or-later
// The module of Qt's image writers (see scrittori_qt.h): plain C entry
// points, so that the renderer finds them with dlsym.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

char* copia(const QByteArray& t) {
    char* c = static_cast<char*>(std::malloc(static_cast<std::size_t>(t.size()) + 1));
    if (c) std::memcpy(c, t.constData(), static_cast<std::size_t>(t.size()) + 1);
    return c;
}

}  // namespace

extern "C" {

// The formats, lower case, one space between them; free() it.
__attribute__((visibility("default"))) char* quintavelo_formati_qt() {
    QByteArray t;
    for (const QByteArray& f : QImageWriter::supportedImageFormats()) t += (t.isEmpty() ? "" : " ") + f.toLower();
    return copia(t);
}

// 0 and the file's bytes in *dati (free() them), or -1 and Qt's reason in
// *errore (free() it).
__attribute__((visibility("default"))) int quintavelo_codifica_qt(const std::uint32_t* pixel, std::ptrdiff_t passo,
                                                                  int larghezza, int altezza, const char* formato,
                                                                  char** dati, std::size_t* n, char** errore) {
    const QImage immagine(reinterpret_cast<const uchar*>(pixel), larghezza, altezza,
                          static_cast<qsizetype>(passo) * 4, QImage::Format_RGB32);
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter scrittore(&buffer, formato);
    if (!scrittore.write(immagine)) {
        *errore = copia(scrittore.errorString().toUtf8());
        return -1;
    }
    *dati = static_cast<char*>(std::malloc(static_cast<std::size_t>(file.size()) + 1));
    if (!*dati) {
        *errore = copia("out of memory");
        return -1;
    }
    std::memcpy(*dati, file.constData(), static_cast<std::size_t>(file.size()));
    *n = static_cast<std::size_t>(file.size());
    return 0;
}

}  // extern "C"
