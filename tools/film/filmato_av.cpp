// SPDX-License-Identifier: GPL-3.0-or-later
// The movie writers' side that needs FFmpeg's libraries (see modulo_av.h):
// the encoders and containers, and libswscale's colour conversion.

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "tools/film/modulo_av.h"
#include "tools/film/testi_film.h"

namespace quintavelo {

namespace {

// The libraries' own messages kept, not printed: a line of theirs would cut
// through the progress line; the last error joins our message instead.
std::mutex mutex_registro;
std::string ultimo_errore;

void registra(void*, int livello, const char* formato, va_list argomenti) {
    if (livello > AV_LOG_ERROR) return;
    char riga[512];
    std::vsnprintf(riga, sizeof riga, formato, argomenti);
    std::string testo = riga;
    while (!testo.empty() && (testo.back() == '\n' || testo.back() == ' ')) testo.pop_back();
    const std::lock_guard<std::mutex> l(mutex_registro);
    ultimo_errore = testo;
}

void prepara_registro() {
    static std::once_flag fatto;
    std::call_once(fatto, [] { av_log_set_callback(registra); });
}

QString ultimo_errore_av() {
    const std::lock_guard<std::mutex> l(mutex_registro);
    return QString::fromStdString(ultimo_errore);
}

QString testo_av(int errore) {
    char t[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(errore, t, sizeof t);
    return QString::fromUtf8(t);
}

bool matrice_hd(int larghezza, int altezza) { return larghezza >= 1280 || altezza > 576; }

int crf_di(const impostazioni_filmato& i) {
    const int massimo = i.tipo == tipo_filmato::webm ? 63 : 51;
    return static_cast<int>(std::lround(massimo * (100 - std::clamp(i.qualita, 0, 100)) / 100.0));
}

const char* nome_contenitore(tipo_filmato t) {
    return t == tipo_filmato::mp4 ? "mp4" : t == tipo_filmato::webm ? "webm" : "matroska";
}

// ---- RGB to YUV ----

struct stato_sws {
    SwsContext* sws = nullptr;
    int larghezza = 0, altezza = 0;
    ~stato_sws() { sws_freeContext(sws); }
};

void* nuovo_convertitore() { return new stato_sws; }
void libera_convertitore(void* s) { delete static_cast<stato_sws*>(s); }

bool converti(void* stato, const std::uint32_t* pixel, int w, int h, std::ptrdiff_t passo, quadro_yuv& yuv) {
    stato_sws* const s_ = static_cast<stato_sws*>(stato);
    if (!s_->sws || s_->larghezza != w || s_->altezza != h) {
        sws_freeContext(s_->sws);
        // 0xFFRRGGBB as a native integer is AV_PIX_FMT_RGB32 in either byte order
        s_->sws = sws_getContext(w, h, AV_PIX_FMT_RGB32, w, h, AV_PIX_FMT_YUV420P,
                                 SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
        if (!s_->sws) return false;
        const int* matrice = sws_getCoefficients(matrice_hd(w, h) ? SWS_CS_ITU709 : SWS_CS_ITU601);
        // full-range RGB in, limited-range YUV out
        sws_setColorspaceDetails(s_->sws, matrice, 1, matrice, 0, 0, 1 << 16, 1 << 16);
        s_->larghezza = w;
        s_->altezza = h;
    }
    const int wc = (w + 1) / 2, hc = (h + 1) / 2;
    yuv.larghezza = w;
    yuv.altezza = h;
    yuv.y.resize(std::size_t(w) * std::size_t(h));
    yuv.u.resize(std::size_t(wc) * std::size_t(hc));
    yuv.v.resize(std::size_t(wc) * std::size_t(hc));
    const std::uint8_t* sorgente[1] = {reinterpret_cast<const std::uint8_t*>(pixel)};
    const int passo_sorgente[1] = {static_cast<int>(passo * static_cast<std::ptrdiff_t>(sizeof(std::uint32_t)))};
    std::uint8_t* meta[3] = {yuv.y.data(), yuv.u.data(), yuv.v.data()};
    const int passi[3] = {w, wc, wc};
    return sws_scale(s_->sws, sorgente, passo_sorgente, 0, h, meta, passi) == h;
}

// ---- FFmpeg's libraries ----

// The movie's descriptor seen by libavformat: writes and seeks, and a second
// reader over the same bytes for the MP4's moving of its index to the front.
struct uscita_av {
    const chiamate_scrittura* chiamate = nullptr;
    int fd = -1;
    int fd_lettura = -1;  // -1: cannot be read back
    bool proprio_fd_lettura = false;
    int errore = 0;  // errno of the first failed write or seek
};

#if LIBAVFORMAT_VERSION_MAJOR < 61
int scrivi_av(void* o, std::uint8_t* buf, int n) {
#else
int scrivi_av(void* o, const std::uint8_t* buf, int n) {
#endif
    auto* u = static_cast<uscita_av*>(o);
    if (u->errore) return AVERROR(u->errore);
    if (const int e = u->chiamate->scrivi_tutto(u->fd, reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n))) {
        u->errore = e;
        return AVERROR(e);
    }
    return n;
}

std::int64_t posiziona_av(void* o, std::int64_t pos, int da_dove) {
    auto* u = static_cast<uscita_av*>(o);
    if (da_dove & AVSEEK_SIZE) {
        struct stat st;
        return u->chiamate->fstat(u->fd, &st) == 0 ? std::int64_t(st.st_size) : AVERROR(errno);
    }
    const off_t r = ::lseek(u->fd, static_cast<off_t>(pos), da_dove & ~AVSEEK_FORCE);
    if (r < 0) {
        if (!u->errore) u->errore = errno;
        return AVERROR(errno);
    }
    return r;
}

// A reader at its own position over the movie written so far.
struct lettore_av {
    int fd = -1;
    std::int64_t pos = 0;
};

int leggi_av(void* o, std::uint8_t* buf, int n) {
    auto* l = static_cast<lettore_av*>(o);
    ssize_t k;
    do k = ::pread(l->fd, buf, static_cast<std::size_t>(n), static_cast<off_t>(l->pos));
    while (k < 0 && errno == EINTR);
    if (k < 0) return AVERROR(errno);
    if (k == 0) return AVERROR_EOF;
    l->pos += k;
    return static_cast<int>(k);
}

std::int64_t posiziona_lettore_av(void* o, std::int64_t pos, int da_dove) {
    auto* l = static_cast<lettore_av*>(o);
    struct stat st;
    if (da_dove & AVSEEK_SIZE) return ::fstat(l->fd, &st) == 0 ? std::int64_t(st.st_size) : AVERROR(errno);
    switch (da_dove & ~AVSEEK_FORCE) {
    case SEEK_SET: l->pos = pos; break;
    case SEEK_CUR: l->pos += pos; break;
    case SEEK_END:
        if (::fstat(l->fd, &st) != 0) return AVERROR(errno);
        l->pos = st.st_size + pos;
        break;
    default: return AVERROR(EINVAL);
    }
    return l->pos;
}

constexpr int lato_tampone = 1 << 16;

int apri_lettura_av(AVFormatContext* s, AVIOContext** pb, const char*, int flag, AVDictionary**) {
    const auto* u = static_cast<const uscita_av*>(s->opaque);
    if ((flag & AVIO_FLAG_WRITE) || u->fd_lettura < 0) return AVERROR(EINVAL);
    auto* tampone = static_cast<unsigned char*>(av_malloc(lato_tampone));
    auto* l = new lettore_av{u->fd_lettura, 0};
    *pb = tampone ? avio_alloc_context(tampone, lato_tampone, 0, l, leggi_av, nullptr, posiziona_lettore_av) : nullptr;
    if (!*pb) {
        av_free(tampone);
        delete l;
        return AVERROR(ENOMEM);
    }
    return 0;
}

int chiudi_lettura_av(AVFormatContext*, AVIOContext* pb) {
    delete static_cast<lettore_av*>(pb->opaque);
    av_freep(&pb->buffer);
    avio_context_free(&pb);
    return 0;
}

class codificatore_av : public codificatore {
public:
    ~codificatore_av() override {
        if (codec_) avcodec_free_context(&codec_);
        av_frame_free(&quadro_);
        av_packet_free(&pacchetto_);
        if (formato_) {
            if (formato_->pb) {
                av_freep(&formato_->pb->buffer);
                avio_context_free(&formato_->pb);
            }
            avformat_free_context(formato_);
        }
        if (uscita_.proprio_fd_lettura) ::close(uscita_.fd_lettura);
    }

    codificatore_av(QString& motivo, const chiamate_scrittura& chiamate) : motivo_(motivo) { uscita_.chiamate = &chiamate; }

    int apri(const impostazioni_filmato& i, int fd, bool posizionabile) {
        prepara_registro();
        uscita_.fd = fd;
        if (posizionabile) {
            // moving the MP4's index to the front reads the movie back
            char niente;
            if (::pread(fd, &niente, 0, 0) == 0) {
                uscita_.fd_lettura = fd;
            } else {
                const std::string proprio = "/proc/self/fd/" + std::to_string(fd);
                uscita_.fd_lettura = ::open(proprio.c_str(), O_RDONLY | O_CLOEXEC);
                uscita_.proprio_fd_lettura = uscita_.fd_lettura >= 0;
            }
        }

        if (const int r = avformat_alloc_output_context2(&formato_, nullptr, nome_contenitore(i.tipo), nullptr); r < 0)
            return errore_av(QT_TRANSLATE_NOOP("film", "container"), r);
        const AVCodec* c = avcodec_find_encoder_by_name(nome_codec(i.tipo));
        if (!c) return errore_av(QT_TRANSLATE_NOOP("film", "encoder"), AVERROR_ENCODER_NOT_FOUND);
        flusso_ = avformat_new_stream(formato_, nullptr);
        codec_ = avcodec_alloc_context3(c);
        quadro_ = av_frame_alloc();
        pacchetto_ = av_packet_alloc();
        if (!flusso_ || !codec_ || !quadro_ || !pacchetto_) return errore_av(QT_TRANSLATE_NOOP("film", "encoder"), AVERROR(ENOMEM));

        codec_->width = i.larghezza;
        codec_->height = i.altezza;
        codec_->pix_fmt = AV_PIX_FMT_YUV420P;
        codec_->sample_aspect_ratio = AVRational{1, 1};
        codec_->framerate = AVRational{i.fps.num, i.fps.den};
        codec_->time_base = AVRational{i.fps.den, i.fps.num};
        const bool hd = matrice_hd(i.larghezza, i.altezza);
        codec_->color_range = AVCOL_RANGE_MPEG;
        codec_->colorspace = hd ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
        codec_->color_primaries = hd ? AVCOL_PRI_BT709 : AVCOL_PRI_SMPTE170M;
        codec_->color_trc = hd ? AVCOL_TRC_BT709 : AVCOL_TRC_SMPTE170M;
        codec_->thread_count = 0;  // every core
        if (formato_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* opzioni = nullptr;
        const int crf = crf_di(i);
        if (i.tipo == tipo_filmato::webm) {
            codec_->bit_rate = 0;  // constant quality alone
            if (i.qualita >= 100) av_dict_set(&opzioni, "lossless", "1", 0);
            else av_dict_set_int(&opzioni, "crf", crf, 0);
            av_dict_set(&opzioni, "deadline", "good", 0);
            av_dict_set_int(&opzioni, "cpu-used", 4, 0);
            av_dict_set_int(&opzioni, "row-mt", 1, 0);
        } else {
            av_dict_set(&opzioni, "preset", "medium", 0);
            av_dict_set_int(&opzioni, "crf", crf, 0);
        }
        const int r = avcodec_open2(codec_, c, &opzioni);
        av_dict_free(&opzioni);
        if (r < 0) return errore_av(QT_TRANSLATE_NOOP("film", "encoder"), r);
        if (const int r2 = avcodec_parameters_from_context(flusso_->codecpar, codec_); r2 < 0) return errore_av(QT_TRANSLATE_NOOP("film", "stream"), r2);
        flusso_->time_base = codec_->time_base;
        flusso_->avg_frame_rate = codec_->framerate;

        auto* tampone = static_cast<unsigned char*>(av_malloc(lato_tampone));
        formato_->pb = tampone ? avio_alloc_context(tampone, lato_tampone, 1, &uscita_, nullptr, scrivi_av,
                                                    posizionabile ? posiziona_av : nullptr)
                               : nullptr;
        if (!formato_->pb) {
            av_free(tampone);
            return errore_av(QT_TRANSLATE_NOOP("film", "output"), AVERROR(ENOMEM));
        }
        formato_->flags |= AVFMT_FLAG_CUSTOM_IO;
        formato_->opaque = &uscita_;
        formato_->io_open = apri_lettura_av;
        formato_->io_close2 = chiudi_lettura_av;

        AVDictionary* opzioni_contenitore = nullptr;
        if (i.tipo == tipo_filmato::mp4) {
            if (!posizionabile)
                av_dict_set(&opzioni_contenitore, "movflags", "+frag_keyframe+empty_moov+default_base_moof", 0);
            else if (uscita_.fd_lettura >= 0)
                av_dict_set(&opzioni_contenitore, "movflags", "+faststart", 0);  // plays while it loads
        }
        const int h = avformat_write_header(formato_, &opzioni_contenitore);
        av_dict_free(&opzioni_contenitore);
        if (h < 0) return errore_av(QT_TRANSLATE_NOOP("film", "header"), h);

        quadro_->format = AV_PIX_FMT_YUV420P;
        quadro_->width = i.larghezza;
        quadro_->height = i.altezza;
        quadro_->color_range = codec_->color_range;
        quadro_->colorspace = codec_->colorspace;
        quadro_->color_primaries = codec_->color_primaries;
        quadro_->color_trc = codec_->color_trc;
        return 0;
    }

    int aggiungi(const quadro_yuv& q) override {
        // not reference-counted: the encoder takes a copy if it keeps the frame
        quadro_->data[0] = const_cast<std::uint8_t*>(q.y.data());
        quadro_->data[1] = const_cast<std::uint8_t*>(q.u.data());
        quadro_->data[2] = const_cast<std::uint8_t*>(q.v.data());
        quadro_->linesize[0] = q.larghezza;
        quadro_->linesize[1] = quadro_->linesize[2] = (q.larghezza + 1) / 2;
        quadro_->pts = prossimo_pts_++;
        const int r = avcodec_send_frame(codec_, quadro_);
        if (r < 0) return errore_av(QT_TRANSLATE_NOOP("film", "frame"), r);
        return scarica();
    }

    int chiudi() override {
        if (const int r = avcodec_send_frame(codec_, nullptr); r < 0) return errore_av(QT_TRANSLATE_NOOP("film", "frame"), r);
        if (const int e = scarica()) return e;
        if (const int r = av_write_trailer(formato_); r < 0) return errore_av(QT_TRANSLATE_NOOP("film", "end"), r);
        avio_flush(formato_->pb);
        if (uscita_.errore) return uscita_.errore;
        if (formato_->pb->error < 0) return errore_av(QT_TRANSLATE_NOOP("film", "end"), formato_->pb->error);
        return 0;
    }

private:
    // Every packet the encoder has ready into the container.
    int scarica() {
        for (;;) {
            const int r = avcodec_receive_packet(codec_, pacchetto_);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return 0;
            if (r < 0) return errore_av(QT_TRANSLATE_NOOP("film", "frame"), r);
            av_packet_rescale_ts(pacchetto_, codec_->time_base, flusso_->time_base);
            pacchetto_->stream_index = flusso_->index;
            const int w = av_write_frame(formato_, pacchetto_);
            av_packet_unref(pacchetto_);
            if (w < 0) return errore_av(QT_TRANSLATE_NOOP("film", "frame"), w);
        }
    }

    // A failure of the libraries: a write's errno as it is, anything else
    // EIO with the libraries' words in the destination.
    int errore_av(const char* fase, int r) {
        if (uscita_.errore) return uscita_.errore;
        const QString registro = ultimo_errore_av();
        motivo_ = testi_film::tr("the movie's %1 failed: %2%3", "%1: its container, encoder, stream, output, header, frame or end")
                        .arg(testi_film::tr(fase), testo_av(r), registro.isEmpty() ? QString() : " (" + registro + ")");
        return EIO;
    }

    QString& motivo_;
    uscita_av uscita_;
    AVFormatContext* formato_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVStream* flusso_ = nullptr;
    AVFrame* quadro_ = nullptr;
    AVPacket* pacchetto_ = nullptr;
    std::int64_t prossimo_pts_ = 0;
};

bool ha_codificatore(tipo_filmato t) {
    prepara_registro();
    return avcodec_find_encoder_by_name(nome_codec(t)) != nullptr;
}

frequenza frazione(double v) {
    const AVRational q = av_d2q(v, 1001000);
    return {q.num, q.den};
}

codificatore* apri(const impostazioni_filmato& i, int fd, bool a_offset, QString& motivo, const chiamate_scrittura& chiamate,
                   int& errore) {
    auto c = std::make_unique<codificatore_av>(motivo, chiamate);
    errore = c->apri(i, fd, a_offset);
    return errore ? nullptr : c.release();
}

const tavola_av tavola = {ha_codificatore, frazione, nuovo_convertitore, libera_convertitore, converti, apri};

}  // namespace

}  // namespace quintavelo

extern "C" __attribute__((visibility("default"))) const quintavelo::tavola_av* quintavelo_filmati_av() {
    return &quintavelo::tavola;
}
