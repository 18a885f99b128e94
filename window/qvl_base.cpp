#include "window/qvl_base.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QGroupBox>
#include <QIcon>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <array>
#include <cmath>
#include <vector>

#include "files/file_parametri.h"
#include "files/numeri.h"
#include "files/salvataggio.h"
#include "window/campione.h"

namespace quintavelo {

namespace {

// The window's outer frame sits at (86, 115) and measures 491 x 441; a
// classic sizable frame takes 4 pixels each side and the title bar 23, which
// leaves this client area.
constexpr int larghezza_cliente = 483;
constexpr int altezza_cliente = 414;

enum class tipo { pannello, pulsante, opzione, campo, display, etichetta, cursore, rettangolo, ovale };
enum class carattere { nessuno, A, S8, S10, S14, S18 };

struct voce {
    const char* nome;
    tipo t;
    const char* genitore;  // nullptr: the window
    const char* testo;
    QRect r;
    QColor sfondo, primo_piano;
    carattere car;
    int minimo = 0, massimo = 0, passo_grande = 0, passo_piccolo = 0;
};

// Every control of the window, parents before children; overlapping
// controls later in the list lie on top.
const std::vector<voce>& tabella() {
    using t = tipo;
    using c = carattere;
    const QColor nero(0, 0, 0), bianco(255, 255, 255), giallo(255, 255, 0), rosso(255, 0, 0);
    const QColor viola(128, 0, 128), rosa(255, 192, 192), verde_scuro(0, 64, 0);
    static const std::vector<voce> v = {
        {"frame_com", t::pannello, nullptr, "COMANDI", {8, 8, 473, 385}, {128, 64, 64}, giallo, c::A},
        {"coord", t::pulsante, "frame_com", "COORD", {8, 352, 73, 25}, {}, {}, c::S8},
        {"colore", t::pulsante, "frame_com", "COLORE", {88, 352, 73, 25}, {}, {}, c::S8},
        {"disegna", t::pulsante, "frame_com", "DISEGNA", {168, 352, 73, 25}, {}, {}, c::S8},
        {"aggiorna", t::pulsante, "frame_com", "AGGIORNA", {248, 352, 89, 25}, {}, {}, c::S8},
        {"salva", t::pulsante, "frame_com", "SALVA", {344, 352, 57, 25}, {}, {}, c::S8},
        {"carica", t::pulsante, "frame_com", "CARICA", {408, 352, 57, 25}, {}, {}, c::S8},

        {"Frame_coord", t::pannello, "frame_com", "COORDINATE", {8, 24, 457, 321}, {64, 64, 64}, bianco, c::A},
        {"Text1", t::etichetta, "Frame_coord", "INGRANDIM", {8, 24, 105, 33}, nero, bianco, c::S10},
        {"vis_ingr", t::campo, "Frame_coord", "", {120, 24, 329, 37}, nero, bianco, c::S18},
        {"Text2", t::etichetta, "Frame_coord", "CENTRO X", {8, 64, 105, 33}, nero, bianco, c::S10},
        {"vis_centrox", t::campo, "Frame_coord", "", {120, 64, 329, 37}, nero, bianco, c::S18},
        {"Text3", t::etichetta, "Frame_coord", "CENTRO Y", {8, 104, 105, 33}, nero, bianco, c::S10},
        {"vis_centroy", t::campo, "Frame_coord", "", {120, 104, 329, 37}, nero, bianco, c::S18},
        {"Text4", t::etichetta, "Frame_coord", "Z REALE", {8, 144, 105, 33}, nero, bianco, c::S10},
        {"vis_zreal", t::campo, "Frame_coord", "", {120, 144, 329, 37}, nero, bianco, c::S18},
        {"Text5", t::etichetta, "Frame_coord", "Z IMMAGIN", {8, 184, 105, 33}, nero, bianco, c::S10},
        {"vis_zimm", t::campo, "Frame_coord", "", {120, 184, 329, 37}, nero, bianco, c::S18},
        {"scegli_zebra", t::opzione, "Frame_coord", "ZEBRA", {8, 224, 137, 41}, viola, giallo, c::S14},
        {"scegli_qbpos", t::opzione, "Frame_coord", "QBCOL +", {160, 224, 137, 41}, viola, giallo, c::S14},
        {"scegli_qbneg", t::opzione, "Frame_coord", "QBCOL -", {312, 224, 137, 41}, viola, giallo, c::S14},
        {"scegli_mulsin", t::opzione, "Frame_coord", "MULTICOLOR SIN", {8, 272, 209, 41}, viola, giallo, c::S14},
        {"scegli_mulcos", t::opzione, "Frame_coord", "MULTICOLOR COS", {240, 272, 209, 41}, viola, giallo, c::S14},

        {"Frame_zebra", t::pannello, "frame_com", "PARAMETRI ZEBRA", {8, 24, 457, 321}, {0, 0, 128}, rosso, c::A},
        {"Text11", t::etichetta, "Frame_zebra", "ROSSO PARI", {8, 24, 105, 25}, nero, rosso, c::S8},
        {"reg_rp", t::cursore, "Frame_zebra", nullptr, {112, 24, 209, 25}, {}, {}, c::nessuno, 0, 255, 5, 1},
        {"Text12", t::etichetta, "Frame_zebra", "VERDE PARI", {8, 56, 105, 25}, nero, {0, 255, 0}, c::S8},
        {"reg_vp", t::cursore, "Frame_zebra", nullptr, {112, 56, 209, 25}, {}, {}, c::nessuno, 0, 255, 5, 1},
        {"Text13", t::etichetta, "Frame_zebra", "BLU PARI", {8, 88, 105, 25}, nero, {0, 0, 255}, c::S8},
        {"reg_bp", t::cursore, "Frame_zebra", nullptr, {112, 88, 209, 25}, {}, {}, c::nessuno, 0, 255, 5, 1},
        {"Text14", t::etichetta, "Frame_zebra", "ROSSO DISPARI", {8, 120, 105, 25}, nero, rosso, c::S8},
        {"reg_rd", t::cursore, "Frame_zebra", nullptr, {112, 120, 209, 25}, {}, {}, c::nessuno, 0, 255, 5, 1},
        {"Text15", t::etichetta, "Frame_zebra", "VERDE DISPARI", {8, 152, 105, 25}, nero, {0, 255, 0}, c::S8},
        {"reg_vd", t::cursore, "Frame_zebra", nullptr, {112, 152, 209, 25}, {}, {}, c::nessuno, 0, 255, 5, 1},
        {"Text16", t::etichetta, "Frame_zebra", "BLU DISPARI", {8, 184, 105, 25}, nero, {0, 0, 255}, c::S8},
        {"reg_bd", t::cursore, "Frame_zebra", nullptr, {112, 184, 209, 25}, {}, {}, c::nessuno, 0, 255, 5, 1},
        {"Text17", t::etichetta, "Frame_zebra", "ROSSO INSIEME", {8, 216, 105, 25}, nero, rosso, c::S8},
        {"reg_ri", t::cursore, "Frame_zebra", nullptr, {112, 216, 209, 25}, {}, {}, c::nessuno, 0, 255, 5, 1},
        {"Text18", t::etichetta, "Frame_zebra", "VERDE INSIEME", {8, 248, 105, 25}, nero, {0, 255, 0}, c::S8},
        {"reg_vi", t::cursore, "Frame_zebra", nullptr, {112, 248, 209, 25}, {}, {}, c::nessuno, 0, 255, 5, 1},
        {"Text19", t::etichetta, "Frame_zebra", "BLU INSIEME", {8, 280, 105, 25}, nero, {0, 0, 255}, c::S8},
        {"reg_bi", t::cursore, "Frame_zebra", nullptr, {112, 280, 209, 25}, {}, {}, c::nessuno, 0, 255, 5, 1},
        {"vis_pari", t::rettangolo, "Frame_zebra", nullptr, {328, 24, 121, 137}, nero, {}, c::nessuno},
        {"vis_disp", t::rettangolo, "Frame_zebra", nullptr, {328, 160, 121, 145}, bianco, {}, c::nessuno},
        {"vis_ins", t::ovale, "Frame_zebra", nullptr, {344, 56, 89, 209}, {255, 128, 0}, {}, c::nessuno},

        {"Frame_multi", t::pannello, "frame_com", "PARAMETRI MULTICOLOR", {8, 24, 457, 321}, {192, 192, 0}, rosso, c::A},
        {"Text20", t::etichetta, "Frame_multi", "VELOCITA' 1", {8, 24, 105, 33}, {0, 64, 64}, rosa, c::S8},
        {"vis_vel1", t::campo, "Frame_multi", "", {112, 24, 337, 33}, {0, 0, 192}, giallo, c::S14},
        {"Text21", t::etichetta, "Frame_multi", "VELOCITA' 2", {8, 72, 105, 33}, verde_scuro, rosa, c::S8},
        {"vis_vel2", t::campo, "Frame_multi", "", {112, 72, 337, 33}, {0, 0, 192}, giallo, c::S14},
        {"Text22", t::etichetta, "Frame_multi", "VELOCITA' 3", {8, 120, 105, 33}, verde_scuro, rosa, c::S8},
        {"vis_vel3", t::campo, "Frame_multi", "", {112, 120, 337, 33}, {0, 0, 192}, giallo, c::S14},
        {"Text23", t::etichetta, "Frame_multi", "PERMUTAZIONI", {8, 168, 105, 33}, verde_scuro, rosa, c::S8},
        {"vis_perm", t::display, "Frame_multi", "", {112, 168, 65, 33}, rosa, verde_scuro, c::S14},
        {"sel_perm", t::cursore, "Frame_multi", nullptr, {176, 168, 273, 33}, {}, {}, c::nessuno, 1, 6, 1, 1},
        {"Text24", t::etichetta, "Frame_multi", "SATURAZIONE", {8, 216, 105, 33}, verde_scuro, rosa, c::S8},
        {"vis_sat", t::display, "Frame_multi", "", {112, 216, 65, 33}, rosa, verde_scuro, c::S14},
        {"reg_sat", t::cursore, "Frame_multi", nullptr, {176, 216, 273, 33}, {}, {}, c::nessuno, 0, 200, 5, 1},
        {"Text25", t::etichetta, "Frame_multi", "LUMINOSITA'", {8, 264, 105, 33}, verde_scuro, rosa, c::S8},
        {"vis_lum", t::display, "Frame_multi", "", {112, 264, 65, 33}, rosa, verde_scuro, c::S14},
        {"reg_lum", t::cursore, "Frame_multi", nullptr, {176, 264, 273, 33}, {}, {}, c::nessuno, 0, 200, 5, 1},
    };
    return v;
}

// Fonts by pixel size (points x 96 / 72), all bold. Where the named face is
// missing, DejaVu Sans Bold stands in for the heavy face and DejaVu Sans
// Condensed Bold for the narrow one, so every caption keeps within its box.
QFont font_di(carattere c) {
    QFont f;
    const QStringList pesante{"Arial Black", "DejaVu Sans", "Liberation Sans", "Sans Serif"};
    const QStringList stretto{"MS Sans Serif", "DejaVu Sans Condensed", "Liberation Sans Narrow", "DejaVu Sans",
                              "Sans Serif"};
    switch (c) {
        case carattere::A: f.setFamilies(pesante); f.setPixelSize(13); break;
        case carattere::S8: f.setFamilies(stretto); f.setPixelSize(11); break;
        case carattere::S10: f.setFamilies(stretto); f.setPixelSize(13); break;
        case carattere::S14: f.setFamilies(stretto); f.setPixelSize(18); break;
        case carattere::S18: f.setFamilies(stretto); f.setPixelSize(24); break;
        case carattere::nessuno: return f;
    }
    f.setStyleHint(QFont::SansSerif);
    f.setBold(true);
    return f;
}

// An option that is selected as it takes the focus.
class opzione : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void focusInEvent(QFocusEvent* e) override {
        QRadioButton::focusInEvent(e);
        setChecked(true);
    }
};

QString testo_di(const std::string& s) { return QString::fromStdString(s); }

QColor colore_di(std::int16_t r, std::int16_t g, std::int16_t b) {
    const colore c = forma_colore(r, g, b);
    return QColor(c.r, c.g, c.b);
}

// The coordinate fields and the parameter each of them edits.
struct campo_coordinata {
    const char* nome;
    double insieme_parametri::*campo;
};
constexpr std::array<campo_coordinata, 5> campi_coordinate{{
    {"vis_ingr", &insieme_parametri::ingr},
    {"vis_centrox", &insieme_parametri::centrox},
    {"vis_centroy", &insieme_parametri::centroy},
    {"vis_zreal", &insieme_parametri::zreal},
    {"vis_zimm", &insieme_parametri::zimm},
}};

// The sliders that show a 16-bit field, in the order they are set.
struct cursore_campo {
    const char* nome;
    std::int16_t insieme_parametri::*campo;
};
constexpr std::array<cursore_campo, 12> cursori{{
    {"reg_rp", &insieme_parametri::rp},
    {"reg_vp", &insieme_parametri::vp},
    {"reg_bp", &insieme_parametri::bp},
    {"reg_rd", &insieme_parametri::rd},
    {"reg_vd", &insieme_parametri::vd},
    {"reg_bd", &insieme_parametri::bd},
    {"reg_ri", &insieme_parametri::ri},
    {"reg_vi", &insieme_parametri::vi},
    {"reg_bi", &insieme_parametri::bi},
    {"sel_perm", &insieme_parametri::perm},
    {"reg_lum", &insieme_parametri::lum},
    {"reg_sat", &insieme_parametri::sat},
}};

}  // namespace

qvl_base::qvl_base(QWidget* genitore)
    : QWidget(genitore, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      area(*this, larghezza_cliente, altezza_cliente),
      mot(area) {
    mot.usa_calcolatore(calcolatore_veloce());
    setWindowTitle(QStringLiteral("QUINTAVELO"));
    setWindowIcon(QIcon(QStringLiteral(":/icone/quintavelo32.png")));
    // The picture covers the whole client area; nothing else paints under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, QColor(255, 255, 0));
    setPalette(p);
    move(86, 115);
    resize(larghezza_cliente, altezza_cliente);

    crea_controlli();
    collega_controlli();
    ordina_tabulazione();

    mot.inizializza();
    mostra_parametri();

    Frame_zebra_->hide();
    Frame_multi_->hide();
    // Taking the focus selects the option, and its selection runs. The focus
    // arrives only once the window is active; the selection it brings is
    // made now, so "ZEBRA" shows selected whatever the desktop does.
    auto* zebra = controllo<QRadioButton>("scegli_zebra");
    zebra->setFocus(Qt::OtherFocusReason);
    zebra->setChecked(true);
}

qvl_base::~qvl_base() = default;

template <class W>
W* qvl_base::controllo(const char* nome) const {
    return static_cast<W*>(controlli_.at(nome));
}

void qvl_base::crea_controlli() {
    for (const voce& v : tabella()) {
        QWidget* genitore = v.genitore ? controlli_.at(v.genitore) : this;
        QWidget* w = nullptr;
        QPalette p = genitore->palette();
        // Every control below is owned by its parent widget.
        switch (v.t) {
            case tipo::pannello: {
                auto* g = new QGroupBox(QString::fromLatin1(v.testo), genitore);
                g->setAutoFillBackground(true);
                // A press on a panel's empty part is not a press on the picture.
                g->setAttribute(Qt::WA_NoMousePropagation);
                p.setColor(QPalette::Window, v.sfondo);
                p.setColor(QPalette::WindowText, v.primo_piano);
                p.setColor(QPalette::Text, v.primo_piano);
                g->setPalette(p);
                w = g;
                break;
            }
            case tipo::pulsante:
                w = new QPushButton(QString::fromLatin1(v.testo), genitore);
                break;
            case tipo::opzione: {
                auto* o = new opzione(QString::fromLatin1(v.testo), genitore);
                o->setAutoFillBackground(true);
                // A button fills its background with the Button role.
                p.setColor(QPalette::Button, v.sfondo);
                p.setColor(QPalette::Window, v.sfondo);
                p.setColor(QPalette::WindowText, v.primo_piano);
                // The indicator keeps the usual dot on the usual ground (the
                // panel's Text is its caption colour).
                p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
                p.setColor(QPalette::Text, QApplication::palette().color(QPalette::Text));
                o->setPalette(p);
                w = o;
                break;
            }
            case tipo::campo:
            case tipo::display:
            case tipo::etichetta: {
                auto* e = new QLineEdit(QString::fromLatin1(v.testo), genitore);
                e->setAlignment(Qt::AlignCenter);
                e->setReadOnly(v.t != tipo::campo);
                p.setColor(QPalette::Base, v.sfondo);
                p.setColor(QPalette::Text, v.primo_piano);
                e->setPalette(p);
                w = e;
                break;
            }
            case tipo::cursore: {
                auto* s = new QSlider(Qt::Horizontal, genitore);
                s->setRange(v.minimo, v.massimo);
                s->setPageStep(v.passo_grande);
                s->setSingleStep(v.passo_piccolo);
                w = s;
                break;
            }
            case tipo::rettangolo:
            case tipo::ovale: {
                auto* c = new campione(v.t == tipo::ovale ? campione::forma::ovale : campione::forma::rettangolo,
                                       genitore);
                c->imposta_colore(v.sfondo);
                w = c;
                break;
            }
        }
        w->setObjectName(QString::fromLatin1(v.nome));
        w->setGeometry(v.r);
        if (v.car != carattere::nessuno) w->setFont(font_di(v.car));
        controlli_[v.nome] = w;
    }
    frame_com_ = controllo<QGroupBox>("frame_com");
    Frame_coord_ = controllo<QGroupBox>("Frame_coord");
    Frame_zebra_ = controllo<QGroupBox>("Frame_zebra");
    Frame_multi_ = controllo<QGroupBox>("Frame_multi");
}

void qvl_base::collega_controlli() {
    // Change behaviours hang on textChanged and valueChanged, which also fire
    // when the program sets a value: showing a value stores it back as read.
    const auto su_testo = [this](const char* nome, std::function<void(const QString&)> f) {
        auto* e = controllo<QLineEdit>(nome);
        comportamenti_[e] = [e, f] { f(e->text()); };
        connect(e, &QLineEdit::textChanged, this, f);
    };
    const auto su_valore = [this](const char* nome, std::function<void(int)> f) {
        auto* s = controllo<QSlider>(nome);
        comportamenti_[s] = [s, f] { f(s->value()); };
        connect(s, &QSlider::valueChanged, this, f);
    };

    for (const auto& c : campi_coordinate)
        su_testo(c.nome, [this, campo = c.campo](const QString& t) { mot.parametri.*campo = val_testo(t.toStdString()); });
    const std::pair<const char*, double insieme_parametri::*> velocita[] = {
        {"vis_vel1", &insieme_parametri::vel1},
        {"vis_vel2", &insieme_parametri::vel2},
        {"vis_vel3", &insieme_parametri::vel3}};
    for (const auto& [nome, campo] : velocita)
        su_testo(nome, [this, campo = campo](const QString& t) { mot.parametri.*campo = val_testo(t.toStdString()); });

    // A zebra slider writes its field and paints its group's swatch.
    const char* const campioni[] = {"vis_pari", "vis_disp", "vis_ins"};
    for (std::size_t i = 0; i < 9; ++i) {
        su_valore(cursori[i].nome, [this, i, campo = cursori[i].campo, swatch = campioni[i / 3]](int v) {
            insieme_parametri& p = mot.parametri;
            p.*campo = static_cast<std::int16_t>(v);
            const std::size_t g = i / 3 * 3;
            controllo<campione>(swatch)->imposta_colore(
                colore_di(p.*cursori[g].campo, p.*cursori[g + 1].campo, p.*cursori[g + 2].campo));
        });
    }
    su_valore("sel_perm", [this](int v) {
        mot.parametri.perm = static_cast<std::int16_t>(v);
        controllo<QLineEdit>("vis_perm")->setText(testo_di(std::string(perm_nome(v))));
    });
    su_valore("reg_sat", [this](int v) {
        mot.parametri.sat = static_cast<std::int16_t>(v);
        controllo<QLineEdit>("vis_sat")->setText(testo_di(num_testo(mot.parametri.sat)));
    });
    su_valore("reg_lum", [this](int v) {
        mot.parametri.lum = static_cast<std::int16_t>(v);
        controllo<QLineEdit>("vis_lum")->setText(testo_di(num_testo(mot.parametri.lum)));
    });

    static const char* const opzioni[] = {"scegli_zebra", "scegli_qbpos", "scegli_qbneg", "scegli_mulsin",
                                          "scegli_mulcos"};
    for (int k = 1; k <= 5; ++k) {
        connect(controllo<QRadioButton>(opzioni[k - 1]), &QRadioButton::toggled, this, [this, k](bool scelta) {
            if (scelta) scegli_schema(k);
        });
    }

    connect(controllo<QPushButton>("coord"), &QPushButton::clicked, this, [this] {
        Frame_coord_->show();
        Frame_multi_->hide();
        Frame_zebra_->hide();
    });
    connect(controllo<QPushButton>("colore"), &QPushButton::clicked, this, [this] { apri_colore(); });
    connect(controllo<QPushButton>("disegna"), &QPushButton::clicked, this, [this] {
        frame_com_->hide();
        mot.disegno();
    });
    connect(controllo<QPushButton>("aggiorna"), &QPushButton::clicked, this, [this] {
        frame_com_->hide();
        mot.agg_cols();
    });
    connect(controllo<QPushButton>("salva"), &QPushButton::clicked, this, [this] { salva(); });
    connect(controllo<QPushButton>("carica"), &QPushButton::clicked, this, [this] { carica(); });
}

void qvl_base::imposta_testo(const char* nome, const QString& testo) {
    auto* e = controllo<QLineEdit>(nome);
    if (e->text() == testo) {
        comportamenti_.at(e)();
    } else {
        e->setText(testo);
    }
}

void qvl_base::imposta_cursore(const char* nome, int valore) {
    auto* s = controllo<QSlider>(nome);
    s->setValue(valore);
    // Out of range, the slider clamps; should it already stand at that end,
    // no change fires, and the field would keep a value the slider cannot show.
    if (s->value() != valore) comportamenti_.at(s)();
}

void qvl_base::scegli_schema(int modo) {
    mot.parametri.modo = static_cast<std::int16_t>(modo);
    controllo<QPushButton>("colore")->setEnabled(modo == 1 || modo == 4 || modo == 5);
}

void qvl_base::apri_colore() {
    const insieme_parametri& p = mot.parametri;
    if (p.modo == 1) {
        Frame_zebra_->show();
        Frame_multi_->hide();
        Frame_coord_->hide();
        for (std::size_t i = 0; i < 9; ++i) imposta_cursore(cursori[i].nome, mot.parametri.*cursori[i].campo);
        controllo<campione>("vis_pari")->imposta_colore(colore_di(p.rp, p.vp, p.bp));
        controllo<campione>("vis_disp")->imposta_colore(colore_di(p.rd, p.vd, p.bd));
        controllo<campione>("vis_ins")->imposta_colore(colore_di(p.ri, p.vi, p.bi));
    } else if (p.modo > 3) {
        Frame_zebra_->hide();
        Frame_multi_->show();
        Frame_coord_->hide();
        // each speed is read back from the text it now shows
        imposta_testo("vis_vel1", testo_di(num_testo(p.vel1)));
        imposta_testo("vis_vel2", testo_di(num_testo(p.vel2)));
        imposta_testo("vis_vel3", testo_di(num_testo(p.vel3)));
        controllo<QLineEdit>("vis_perm")->setText(testo_di(std::string(perm_nome(p.perm))));
        controllo<QLineEdit>("vis_lum")->setText(testo_di(num_testo(controllo<QSlider>("reg_lum")->value())));
        controllo<QLineEdit>("vis_sat")->setText(testo_di(num_testo(controllo<QSlider>("reg_sat")->value())));
    }
}

void qvl_base::salva() {
    const QString percorso = dialogo_(this, true);
    if (percorso.isEmpty()) return;
    // A failed save writes nothing and leaves the panel as it was.
    if (const esito e = salva_vista(percorso, mot.parametri, area.immagine()); !e) {
        messaggio_(this, e.errore);
        return;
    }
    frame_com_->hide();
}

void qvl_base::carica() {
    const QString percorso = dialogo_(this, false);
    if (percorso.isEmpty()) return;
    // Read into a copy: a file that cannot be loaded changes nothing at all.
    insieme_parametri letti = mot.parametri;
    if (const esito e = leggi_parametri(percorso, letti); !e) {
        messaggio_(this, e.errore);
        return;
    }
    frame_com_->hide();
    mot.parametri = letti;
    mostra_parametri();
    static const char* const opzioni[] = {"scegli_zebra", "scegli_qbpos", "scegli_qbneg", "scegli_mulsin",
                                          "scegli_mulcos"};
    if (const int modo = mot.parametri.modo; modo >= 1 && modo <= 5) {
        controllo<QRadioButton>(opzioni[modo - 1])->setChecked(true);
        // an option already selected does not fire again
        scegli_schema(modo);
    }
    mot.disegno();
}

QString qvl_base::cartella_iniziale() {
    const QString cartella = QSettings().value(QLatin1String(chiave_cartella), QStringLiteral("c:\\quintavelo")).toString();
    const QFileInfo info(cartella);
    return info.isAbsolute() && info.isDir() ? cartella : QDir::homePath();
}

QString qvl_base::dialogo_file(QWidget* genitore, bool salvataggio) {
    QFileDialog d(genitore);
    d.setObjectName(QStringLiteral("CommonDialog1"));
    d.setAcceptMode(salvataggio ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(salvataggio ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    d.setNameFilter(QStringLiteral("files quintavelo(*.qvl)"));
    // no default suffix: a name typed without extension is used as typed
    d.setDirectory(cartella_iniziale());
    d.selectFile(QString());
    if (d.exec() != QDialog::Accepted) return {};
    const QStringList scelti = d.selectedFiles();
    return scelti.isEmpty() ? QString() : scelti.first();
}

void qvl_base::messaggio_errore(QWidget* genitore, const QString& testo) {
    QMessageBox m(QMessageBox::Warning, QStringLiteral("QUINTAVELO"), testo, QMessageBox::Ok, genitore);
    m.setFont(font_di(carattere::S10));
    m.exec();
}

void qvl_base::ordina_tabulazione() {
    static const char* const ordine[] = {
        "scegli_zebra", "coord",       "colore",       "disegna",      "aggiorna",      "salva",
        "carica",       "Text1",       "Text2",        "Text3",        "Text4",         "vis_ingr",
        "vis_centrox",  "vis_centroy", "vis_zreal",    "vis_zimm",     "Text5",         "scegli_qbpos",
        "scegli_qbneg", "scegli_mulsin", "scegli_mulcos", "reg_rp",    "reg_vp",        "reg_bp",
        "reg_rd",       "reg_vd",      "reg_bd",       "reg_ri",       "reg_vi",        "reg_bi",
        "Text11",       "Text12",      "Text13",       "Text14",       "Text15",        "Text16",
        "Text17",       "Text18",      "Text19",       "Text20",       "Text21",        "Text22",
        "Text23",       "Text24",      "Text25",       "vis_vel1",     "vis_vel2",      "vis_vel3",
        "sel_perm",     "reg_sat",     "reg_lum",      "vis_perm",     "vis_sat",       "vis_lum",
    };
    for (std::size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(controlli_.at(ordine[i - 1]), controlli_.at(ordine[i]));
}

void qvl_base::mostra_parametri() {
    const insieme_parametri& p = mot.parametri;
    controllo<campione>("vis_pari")->imposta_colore(colore_di(p.rp, p.vp, p.bp));
    controllo<campione>("vis_disp")->imposta_colore(colore_di(p.rd, p.vd, p.bd));
    controllo<campione>("vis_ins")->imposta_colore(colore_di(p.ri, p.vi, p.bi));
    // Each slider's change behaviour writes the value back; read the field
    // afresh for every slider.
    for (const auto& c : cursori) imposta_cursore(c.nome, mot.parametri.*c.campo);
    controllo<QLineEdit>("vis_perm")->setText(testo_di(std::string(perm_nome(mot.parametri.perm))));
    controllo<QLineEdit>("vis_lum")->setText(testo_di(num_testo(mot.parametri.lum)));
    controllo<QLineEdit>("vis_sat")->setText(testo_di(num_testo(mot.parametri.sat)));
    for (const auto& c : campi_coordinate) imposta_testo(c.nome, testo_di(num_testo(mot.parametri.*c.campo)));
}

void qvl_base::mostra_coordinate() {
    // vis_zimm before vis_zreal: each new text stores its value back.
    const insieme_parametri& p = mot.parametri;
    imposta_testo("vis_ingr", testo_di(num_testo(p.ingr)));
    imposta_testo("vis_centrox", testo_di(num_testo(p.centrox)));
    imposta_testo("vis_centroy", testo_di(num_testo(p.centroy)));
    imposta_testo("vis_zimm", testo_di(num_testo(p.zimm)));
    imposta_testo("vis_zreal", testo_di(num_testo(p.zreal)));
}

qvl_base::posizione qvl_base::posizione_pressione(QPointF pixel) const {
    if (mot.xmax != 0) {
        const QPointF u = area.in_coordinate(pixel);
        return {static_cast<float>(u.x()), static_cast<float>(u.y()), static_cast<double>(mot.xmax)};
    }
    // No pass yet: take the press in the centred coordinates that a render
    // of the current client size will set, so the centre lands where the
    // next render puts the pressed pixel.
    const int w = area.larghezza_pixel(), h = area.altezza_pixel();
    const int mx = arrotonda(w / 2.0), my = arrotonda(h / 2.0);
    const double x = -mx + pixel.x() / (w / (2.0 * mx));
    const double y = my + pixel.y() / (h / (-2.0 * my));
    return {static_cast<float>(x), static_cast<float>(y), static_cast<double>(mx)};
}

void qvl_base::mousePressEvent(QMouseEvent* e) {
    e->accept();
    const Qt::KeyboardModifiers m = e->modifiers();
    const int shift = (m & Qt::ShiftModifier ? 1 : 0) + (m & Qt::ControlModifier ? 2 : 0) +
                      (m & Qt::AltModifier ? 4 : 0);
    const posizione pos = posizione_pressione(e->position());
    insieme_parametri& p = mot.parametri;
    // A result that is not finite (a zero divisor, an overflow) never
    // reaches a parameter: the old value stays.
    const auto sposta = [](double& campo, double nuovo) {
        if (std::isfinite(nuovo)) campo = nuovo;
    };
    switch (shift) {
        case 1:  // re-centre on the pressed point of the picture shown
            if (std::fabs(p.ingr) < 0.1) p.ingr = 0.1;
            sposta(p.centrox, p.centrox + 2.0 * pos.x / pos.meta_larghezza / p.ingr);
            sposta(p.centroy, p.centroy + 2.0 * pos.y / pos.meta_larghezza / p.ingr);
            area.bip();
            mot.disegno();
            break;
        case 2: {  // re-centre and zoom in ten times
            // A magnification of exactly 0 was shown as 0.1 by the render.
            const double ingr = p.ingr == 0 ? 0.1 : p.ingr;
            sposta(p.centrox, p.centrox + 2.0 * pos.x / pos.meta_larghezza / ingr);
            sposta(p.centroy, p.centroy + 2.0 * pos.y / pos.meta_larghezza / ingr);
            sposta(p.ingr, ingr * 10);
            area.bip();
            mot.disegno();
            break;
        }
        case 4:  // zoom out ten times about the same centre
            sposta(p.ingr, p.ingr / 10);
            area.bip();
            mot.disegno();
            break;
        case 0:
            frame_com_->setVisible(!frame_com_->isVisible());
            break;
        default:  // two or three modifiers together do nothing
            break;
    }
    mostra_coordinate();
}

void qvl_base::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.drawImage(e->rect(), area.immagine(), e->rect());
}

void qvl_base::resizeEvent(QResizeEvent* e) {
    // The next pass takes the new size; the picture keeps what it shows.
    area.ridimensiona(width(), height());
    QWidget::resizeEvent(e);
}

void qvl_base::closeEvent(QCloseEvent* e) {
    // A pass may be running below this handler: it stops at once.
    area.chiudi();
    e->accept();
}

}  // namespace quintavelo
