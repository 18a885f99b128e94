// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qvl_base.h"

#include <QCloseEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "engine/veloce/veloce.h"
#include "window/controlli.h"
#include "window/navigazione.h"
#include "window/pannello_comandi.h"
#include "window/pannello_coordinate.h"
#include "window/pannello_multi.h"
#include "window/pannello_zebra.h"

namespace quintavelo {

namespace {

// The window's outer frame sits at (86, 115) and measures 491 x 441; a
// classic sizable frame takes 4 pixels each side and the title bar 23, which
// leaves this client area.
constexpr int larghezza_cliente = 483;
constexpr int altezza_cliente = 414;

}  // namespace

qvl_base::qvl_base(QWidget* genitore)
    : QWidget(genitore, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      area(*this, larghezza_cliente, altezza_cliente),
      mot(area),
      file(*this, mot.parametri, area, [this] { frame_com->hide(); },
           [this] {
               mostra_parametri();
               frame_com->Frame_coord->scegli(mot.parametri.modo);
               mot.disegno();
           }) {
    mot.usa_calcolatore(calcolatore_veloce());
    setObjectName(QStringLiteral("qvl_base"));
    setWindowTitle(QStringLiteral("QUINTAVELO"));
    // both sizes drawn, so a title bar's 16 pixels are not a shrunk 32
    QIcon icona;
    icona.addFile(QStringLiteral(":/icone/quintavelo16.png"), QSize(16, 16));
    icona.addFile(QStringLiteral(":/icone/quintavelo32.png"), QSize(32, 32));
    setWindowIcon(icona);
    // The picture covers the whole client area; nothing else paints under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, QColor(255, 255, 0));
    setPalette(p);
    move(86, 115);
    resize(larghezza_cliente, altezza_cliente);

    // Every control lies on the command panel and mirrors mot.parametri.
    frame_com = new pannello_comandi(this, mot.parametri);
    connect(frame_com->disegna, &QPushButton::clicked, this, [this] {
        frame_com->hide();
        mot.disegno();
    });
    connect(frame_com->aggiorna, &QPushButton::clicked, this, [this] {
        frame_com->hide();
        mot.agg_cols();
    });
    connect(frame_com->salva, &QPushButton::clicked, this, [this] { file.salva(); });
    connect(frame_com->carica, &QPushButton::clicked, this, [this] { file.carica(); });

    // Start-up: the defaults, shown in the controls; no picture until asked.
    mot.inizializza();
    mostra_parametri();
    frame_com->Frame_zebra->hide();
    frame_com->Frame_multi->hide();
    // Taking the focus selects the option, and its selection runs. The focus
    // arrives only once the window is active; the selection it brings is
    // made now, so "ZEBRA" shows selected whatever the desktop does.
    opzione* zebra = frame_com->Frame_coord->opzioni[0];
    zebra->setFocus(Qt::OtherFocusReason);
    zebra->setChecked(true);
}

qvl_base::~qvl_base() = default;

void qvl_base::mostra_parametri() {
    // Swatches, the twelve sliders, the three displays, then the coordinate
    // fields; every slider and field stores back the value it shows.
    pannello_comandi& c = *frame_com;
    c.Frame_zebra->mostra_tasselli();
    c.Frame_zebra->mostra_cursori();
    c.Frame_multi->mostra_cursori();
    c.Frame_multi->mostra_display();
    c.Frame_coord->mostra_campi();
}

void qvl_base::mousePressEvent(QMouseEvent* e) {
    e->accept();
    const int shift = valore_shift(e->modifiers());
    if (shift == 0)
        frame_com->setVisible(!frame_com->isVisible());
    else
        naviga(mot, area, shift, e->position());
    // after every press, whatever it did
    frame_com->Frame_coord->mostra_coordinate();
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
