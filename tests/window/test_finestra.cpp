// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: start-up, layout, the coordinate fields, the command
// buttons, the drawing surface, closing and resizing.

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QSlider>
#include <QStandardPaths>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "finestra_prova.h"
#include "window/pannello.h"
#include "window/tassello_colore.h"

using namespace quintavelo;
using namespace quintavelo::prova;

class test_finestra : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void avvio();
    void avvio_finestra();
    void ordine_tabulazione();
    void didascalie_entrano();
    void colori_dei_pannelli_data();
    void colori_dei_pannelli();
    void digitazione_data();
    void digitazione();
    void coord_pulsante();
    void aggiorna_prima_di_ogni_render();
    void aggiorna_dopo_render();
    void immagine_come_il_renderer_data();
    void immagine_come_il_renderer();
    void campo_modificato_durante_render();
    void render_dentro_render();
    void chiusura_durante_render();
    void ridimensiona();
    void ridimensiona_durante_render();
    void finestra_grande();
    void al_bip_sullo_schermo_data();
    void al_bip_sullo_schermo();
    void ridisegni_al_ritmo_dello_schermo();
    void righe_mostrate_durante_un_gestore();
    void righe_del_timer_al_bip();
};

namespace {

// What the window shows on the screen now: its backing store as last painted.
QImage sullo_schermo(QWidget& w) {
    return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The command panel hidden and the window painted without it, so that the
// screen shows the picture alone.
void senza_pannello(finestra_prova& f) {
    f.c("frame_com")->hide();
    QTRY_COMPARE(sullo_schermo(*f.w), f.immagine());
}

class conta_paint : public QObject {
public:
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++n;
        return false;
    }
};

}  // namespace

void test_finestra::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    // A closed test window must not end the test's own event loops.
    QApplication::setQuitOnLastWindowClosed(false);
}

void test_finestra::avvio() {
    finestra_prova f;
    QVERIFY(f.esposta);
    QVERIFY(QTest::qWaitForWindowActive(f.w.get()));

    QCOMPARE(f.p(), parametri_predefiniti());
    QCOMPARE(f.campo("vis_ingr")->text(), testo(1));
    QCOMPARE(f.campo("vis_centrox")->text(), testo(-0.5));
    QCOMPARE(f.campo("vis_centroy")->text(), testo(0));
    QCOMPARE(f.campo("vis_zreal")->text(), testo(0));
    QCOMPARE(f.campo("vis_zimm")->text(), testo(0));
    QCOMPARE(f.campo("vis_lum")->text(), QStringLiteral(" 100"));
    QCOMPARE(f.campo("vis_sat")->text(), QStringLiteral(" 100"));
    QCOMPARE(f.campo("vis_perm")->text(), QStringLiteral("123"));
    for (const char* n : {"vis_vel1", "vis_vel2", "vis_vel3"}) QVERIFY2(f.campo(n)->text().isEmpty(), n);

    const std::pair<const char*, int> cursori[] = {
        {"reg_rp", 255}, {"reg_vp", 255}, {"reg_bp", 255}, {"reg_rd", 255},  {"reg_vd", 255}, {"reg_bd", 255},
        {"reg_ri", 0},   {"reg_vi", 0},   {"reg_bi", 0},   {"sel_perm", 1}, {"reg_sat", 100}, {"reg_lum", 100}};
    for (const auto& [nome, valore] : cursori) QCOMPARE(f.c<QSlider>(nome)->value(), valore);
    QCOMPARE(f.c<tassello_colore>("vis_pari")->colore(), QColor(255, 255, 255));
    QCOMPARE(f.c<tassello_colore>("vis_disp")->colore(), QColor(255, 255, 255));
    QCOMPARE(f.c<tassello_colore>("vis_ins")->colore(), QColor(0, 0, 0));

    auto* zebra = f.c<QRadioButton>("scegli_zebra");
    QVERIFY(zebra->isChecked());
    QCOMPARE(QApplication::focusWidget(), zebra);
    for (const char* n : {"scegli_qbpos", "scegli_qbneg", "scegli_mulsin", "scegli_mulcos"})
        QVERIFY2(!f.c<QRadioButton>(n)->isChecked(), n);
    QVERIFY(f.c<QPushButton>("colore")->isEnabled());

    QVERIFY(f.c("frame_com")->isVisible());
    QVERIFY(f.c("Frame_coord")->isVisible());
    QVERIFY(!f.c("Frame_zebra")->isVisible());
    QVERIFY(!f.c("Frame_multi")->isVisible());

    // nothing drawn: black all round the panel, no beep
    QVERIFY(tutta_nera(f.immagine()));
    QCOMPARE(f.w->grab().toImage().pixelColor(2, 2), QColor(0, 0, 0));
    QCOMPARE(f.bip(), 0);
    QCOMPARE(f.w->mot.xmax, 0);
}

void test_finestra::avvio_finestra() {
    qvl_base w;
    QCOMPARE(w.windowTitle(), QStringLiteral("QUINTAVELO"));
    QCOMPARE(w.size(), QSize(483, 414));
    QCOMPARE(w.pos(), QPoint(86, 115));
    const Qt::WindowFlags f = w.windowFlags();
    QVERIFY(f & Qt::WindowMaximizeButtonHint);
    QVERIFY(f & Qt::WindowCloseButtonHint);
    QVERIFY(!(f & Qt::WindowMinimizeButtonHint));
    QCOMPARE(w.area.larghezza_pixel(), 483);
    QCOMPARE(w.area.altezza_pixel(), 414);

    // the icon in both sizes, each drawn for its size: transparent corners,
    // black rim, yellow wedges
    QCOMPARE(w.windowIcon().availableSizes(), (QList<QSize>{{16, 16}, {32, 32}}));
    for (int n : {32, 16}) {
        const QImage im = w.windowIcon().pixmap(n, n).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage disegnata(QStringLiteral(":/icone/quintavelo%1.png").arg(n));
        QCOMPARE(im, disegnata.convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(im.size(), QSize(n, n));
        QCOMPARE(qAlpha(im.pixel(0, 0)), 0);
        QCOMPARE(im.pixel(n / 2, n - 1), qRgb(0, 0, 0));
        QCOMPARE(im.pixel(n / 2, n / 4), qRgb(255, 255, 0));
        QCOMPARE(im.pixel(n / 4, n * 5 / 8), qRgb(255, 255, 0));
        QCOMPARE(im.pixel(n * 3 / 4, n * 5 / 8), qRgb(255, 255, 0));
    }
}

void test_finestra::ordine_tabulazione() {
    const QStringList atteso = {
        "scegli_zebra", "coord",       "colore",        "disegna",       "aggiorna",   "salva",    "carica",
        "Text1",        "Text2",       "Text3",         "Text4",         "vis_ingr",   "vis_centrox",
        "vis_centroy",  "vis_zreal",   "vis_zimm",      "Text5",         "scegli_qbpos", "scegli_qbneg",
        "scegli_mulsin", "scegli_mulcos", "reg_rp",     "reg_vp",        "reg_bp",     "reg_rd",   "reg_vd",
        "reg_bd",       "reg_ri",      "reg_vi",        "reg_bi",        "Text11",     "Text12",   "Text13",
        "Text14",       "Text15",      "Text16",        "Text17",        "Text18",     "Text19",   "Text20",
        "Text21",       "Text22",      "Text23",        "Text24",        "Text25",     "vis_vel1", "vis_vel2",
        "vis_vel3",     "sel_perm",    "reg_sat",       "reg_lum",       "vis_perm",   "vis_sat",  "vis_lum"};
    finestra_prova f;
    // the focus chain from the first stop, keeping the widgets that take Tab
    QStringList catena;
    QWidget* w = f.c(atteso.first().toLatin1());
    do {
        if (w->focusPolicy() & Qt::TabFocus || qobject_cast<QRadioButton*>(w)) catena << w->objectName();
        w = w->nextInFocusChain();
    } while (w != f.c(atteso.first().toLatin1()));
    QCOMPARE(catena, atteso);
    for (const char* n : {"frame_com", "Frame_coord", "Frame_zebra", "Frame_multi"})
        QCOMPARE(f.c(n)->focusPolicy(), Qt::NoFocus);
}

void test_finestra::didascalie_entrano() {
    finestra_prova f;
    QStyle* st = f.w->style();
    int controllati = 0;
    for (QWidget* w : f.w->findChildren<QWidget*>()) {
        const QFontMetrics fm(w->font());
        QString t;
        int spazio = 0;
        if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isReadOnly()) {
            t = e->text();
            spazio = e->width() - 2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4;
            // labels and displays: centred, read-only, and still a tab stop
            QCOMPARE(e->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
            QVERIFY(e->focusPolicy() & Qt::TabFocus);
        } else if (auto* b = qobject_cast<QRadioButton*>(w)) {
            t = b->text();
            spazio = b->width() - st->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) -
                     st->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
        } else if (auto* p = qobject_cast<QPushButton*>(w)) {
            t = p->text();
            spazio = p->width() - 2 * st->pixelMetric(QStyle::PM_ButtonMargin);
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            t = g->title();
            spazio = g->width() - 16;
        } else {
            continue;
        }
        QVERIFY2(fm.horizontalAdvance(t) <= spazio, qPrintable(w->objectName() + ": " + t));
        QVERIFY2(fm.height() <= w->height(), qPrintable(w->objectName()));
        QVERIFY2(w->font().bold(), qPrintable(w->objectName()));
        ++controllati;
    }
    QCOMPARE(controllati, 4 + 6 + 5 + 5 + 9 + 6 + 3);  // panels, buttons, options, labels, displays
}

void test_finestra::colori_dei_pannelli_data() {
    QTest::addColumn<QStringList>("premuti");  // to show the panel
    QTest::addColumn<QString>("pannello");
    QTest::addColumn<QColor>("sfondo");
    QTest::addColumn<QColor>("didascalia");
    QTest::newRow("COMANDI is exactly (128, 64, 64)")
        << QStringList{} << "frame_com" << QColor(128, 64, 64) << QColor(255, 255, 0);
    QTest::newRow("COORDINATE is exactly (64, 64, 64)")
        << QStringList{} << "Frame_coord" << QColor(64, 64, 64) << QColor(255, 255, 255);
    QTest::newRow("PARAMETRI ZEBRA is exactly (0, 0, 128)")
        << QStringList{"colore"} << "Frame_zebra" << QColor(0, 0, 128) << QColor(255, 0, 0);
    QTest::newRow("PARAMETRI MULTICOLOR is exactly (192, 192, 0)")
        << QStringList{"scegli_mulsin", "colore"} << "Frame_multi" << QColor(192, 192, 0) << QColor(255, 0, 0);
}

void test_finestra::colori_dei_pannelli() {
    QFETCH(QStringList, premuti);
    QFETCH(QString, pannello);
    QFETCH(QColor, sfondo);
    QFETCH(QColor, didascalia);
    finestra_prova f(483, 414);
    for (const QString& n : premuti) QTest::mouseClick(f.c(n.toLatin1()), Qt::LeftButton);
    auto* g = f.c<quintavelo::pannello>(pannello.toLatin1());
    QVERIFY(g->isVisible());
    // what the screen shows: the window with everything on it
    const QImage schermo = f.w->grab().toImage();
    const QPoint origine = g->mapTo(f.w.get(), QPoint(0, 0));
    const QRect cornice = g->cornice();
    const QRect interno = cornice.adjusted(2, 2, -2, -2);
    const QRect testo = g->didascalia();
    QList<QRect> controlli;
    for (QWidget* w : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible()) controlli << w->geometry();
    int controllati = 0;
    bool didascalia_vista = false;
    for (int y = 0; y < g->height(); ++y) {
        for (int x = 0; x < g->width(); ++x) {
            const QPoint q(x, y);
            const QColor colore = schermo.pixelColor(origine + q);
            if (testo.contains(q)) {
                didascalia_vista |= colore == didascalia;
                continue;
            }
            if (cornice.contains(q) && !interno.contains(q)) continue;  // the frame's two lines
            if (std::any_of(controlli.begin(), controlli.end(), [&](const QRect& r) { return r.contains(q); }))
                continue;
            if (colore != sfondo)
                QFAIL(qPrintable(QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(colore.name())));
            ++controllati;
        }
    }
    QVERIFY(didascalia_vista);
    // the strip above the frame, the margins and the gaps between controls
    QVERIFY2(controllati > 2 * g->width(), qPrintable(QString::number(controllati)));
}

void test_finestra::digitazione_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("tasti");
    QTest::addColumn<QList<double>>("valori");  // the parameter after each key
    QTest::newRow("-1.25 into CENTRO X passes through -, -1, -1., -1.2") << "vis_centrox" << "-1.25"
                                                                        << QList<double>{0, -1, -1, -1.2, -1.25};
    QTest::newRow("-0.5 into INGRANDIM passes through -, -0, -0.") << "vis_ingr" << "-0.5"
                                                                   << QList<double>{0, 0, 0, -0.5};
    QTest::newRow("a comma ends the number: 1,5 gives 1") << "vis_centroy" << "1,5" << QList<double>{1, 1, 1};
    QTest::newRow("text without a number gives 0") << "vis_zreal" << "abc" << QList<double>{0, 0, 0};
    QTest::newRow("a numeric beginning counts: 3.5x") << "vis_zimm" << "3.5x" << QList<double>{3, 3, 3.5, 3.5};
    QTest::newRow("exponent form 2e3") << "vis_ingr" << "2e3" << QList<double>{2, 2, 2000};
}

void test_finestra::digitazione() {
    QFETCH(QString, nome);
    QFETCH(QString, tasti);
    QFETCH(QList<double>, valori);
    finestra_prova f;
    QLineEdit* e = f.campo(nome.toLatin1());
    const std::pair<const char*, double insieme_parametri::*> campi[] = {
        {"vis_ingr", &insieme_parametri::ingr},   {"vis_centrox", &insieme_parametri::centrox},
        {"vis_centroy", &insieme_parametri::centroy}, {"vis_zreal", &insieme_parametri::zreal},
        {"vis_zimm", &insieme_parametri::zimm}};
    double insieme_parametri::*campo = nullptr;
    for (const auto& [n, c] : campi)
        if (nome == QLatin1String(n)) campo = c;

    e->setFocus();
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Delete);
    QCOMPARE(e->text(), QString());
    QCOMPARE(f.p().*campo, 0.0);  // an emptied field reads as 0
    for (int i = 0; i < tasti.size(); ++i) {
        QTest::keyClick(e, tasti.at(i).toLatin1());
        QCOMPARE(e->text(), tasti.left(i + 1));
        QCOMPARE(f.p().*campo, valori.at(i));
    }
    // nothing else moved, nothing drawn
    insieme_parametri atteso = parametri_predefiniti();
    atteso.*campo = valori.last();
    QCOMPARE(f.p(), atteso);
    QCOMPARE(f.bip(), 0);
}

void test_finestra::coord_pulsante() {
    finestra_prova f;
    QTest::mouseClick(f.c("coord"), Qt::LeftButton);
    QVERIFY(f.c("frame_com")->isVisible());
    QVERIFY(f.c("Frame_coord")->isVisible());
    QVERIFY(!f.c("Frame_zebra")->isVisible());
    QVERIFY(!f.c("Frame_multi")->isVisible());
    QCOMPARE(f.p(), parametri_predefiniti());
    QCOMPARE(f.bip(), 0);
}

void test_finestra::aggiorna_prima_di_ogni_render() {
    finestra_prova f;
    QTest::mouseClick(f.c("aggiorna"), Qt::LeftButton);
    QVERIFY(!f.c("frame_com")->isVisible());
    QCOMPARE(f.bip(), 1);  // stops at its first sample
    QVERIFY(tutta_nera(f.immagine()));
}

void test_finestra::aggiorna_dopo_render() {
    finestra_prova f;
    QTest::mouseClick(f.c("disegna"), Qt::LeftButton);
    const QImage prima = f.immagine();
    // a view typed afterwards does not matter to a recolour
    f.campo("vis_centrox")->setText("0.3");
    f.p().rp = 0;
    f.p().vp = 0;
    QTest::mouseClick(f.w.get(), Qt::LeftButton);  // show the panel again
    QTest::mouseClick(f.c("aggiorna"), Qt::LeftButton);
    QCOMPARE(f.bip(), 2);
    // the renderer's picture recoloured the same way
    superficie_immagine s(120, 100);
    motore m(s);
    m.inizializza();
    m.disegno();
    QCOMPARE(s.immagine(), prima);
    m.parametri.rp = m.parametri.vp = 0;
    m.agg_cols();
    QCOMPARE(f.immagine(), s.immagine());
    QVERIFY(f.immagine() != prima);
}

void test_finestra::immagine_come_il_renderer_data() {
    QTest::addColumn<QSize>("dimensione");
    QTest::addColumn<QString>("ingr");
    QTest::addColumn<QString>("centrox");
    QTest::newRow("120x100 at the defaults") << QSize(120, 100) << " 1" << "-.5";
    QTest::newRow("odd size 121x101") << QSize(121, 101) << " 1" << "-.5";
    QTest::newRow("negative magnification turns the picture") << QSize(120, 100) << "-2" << "-.5";
    QTest::newRow("magnification 0.05 floored to 0.1") << QSize(90, 70) << ".05" << "0";
}

void test_finestra::immagine_come_il_renderer() {
    QFETCH(QSize, dimensione);
    QFETCH(QString, ingr);
    QFETCH(QString, centrox);
    finestra_prova f(dimensione.width(), dimensione.height());
    f.campo("vis_ingr")->setText(ingr);
    f.campo("vis_centrox")->setText(centrox);
    const insieme_parametri vista = f.p();
    QTest::mouseClick(f.c("disegna"), Qt::LeftButton);
    QVERIFY(!f.c("frame_com")->isVisible());
    QCOMPARE(f.bip(), 1);
    QCOMPARE(f.immagine(), render_riferimento(dimensione.width(), dimensione.height(), vista));
    // what the window paints is that picture, progress pixels all drawn over
    QCOMPARE(f.w->grab().toImage().convertToFormat(QImage::Format_RGB32), f.immagine());
    // the floor is written back, the field keeps the typed text
    QCOMPARE(f.p().ingr, std::fabs(val_testo(ingr.toStdString())) < 0.1 ? 0.1 : val_testo(ingr.toStdString()));
    QCOMPARE(f.campo("vis_ingr")->text(), ingr);
}

void test_finestra::campo_modificato_durante_render() {
    finestra_prova f;
    int righe = 0;
    // edit at the first yield: the rows after it use the new centre
    QTimer::singleShot(0, f.w.get(), [&] {
        righe = 1;
        f.campo("vis_centrox")->setText("0.25");
    });
    QTest::mouseClick(f.c("disegna"), Qt::LeftButton);
    QCOMPARE(righe, 1);
    QCOMPARE(f.p().centrox, 0.25);
    QCOMPARE(f.bip(), 1);
    insieme_parametri nuova = parametri_predefiniti();
    nuova.centrox = 0.25;
    const QImage vecchia_vista = render_riferimento(120, 100, parametri_predefiniti());
    const QImage nuova_vista = render_riferimento(120, 100, nuova);
    // the bottom row under the old view, every other row under the new one
    QCOMPARE(f.immagine().copy(0, 99, 120, 1), vecchia_vista.copy(0, 99, 120, 1));
    QCOMPARE(f.immagine().copy(0, 0, 120, 98), nuova_vista.copy(0, 0, 120, 98));
}

void test_finestra::render_dentro_render() {
    finestra_prova f;
    // DISEGNA again at the first yield (after a plain press shows the panel)
    QTimer::singleShot(0, f.w.get(), [&] {
        QTest::mouseClick(f.w.get(), Qt::LeftButton);
        QTest::mouseClick(f.c("disegna"), Qt::LeftButton);
    });
    QTest::mouseClick(f.c("disegna"), Qt::LeftButton);
    QCOMPARE(f.bip(), 2);  // the inner pass's, then the outer's
    QCOMPARE(f.immagine(), render_riferimento(120, 100, parametri_predefiniti()));
}

void test_finestra::chiusura_durante_render() {
    finestra_prova f;
    bool chiusa = false;
    QTimer::singleShot(0, f.w.get(), [&] { chiusa = f.w->close(); });
    QTest::mouseClick(f.c("disegna"), Qt::LeftButton);
    QVERIFY(chiusa);
    QVERIFY(!f.w->isVisible());
    QVERIFY(f.w->area.chiusa());
    // the pass stopped at once after its first row, which lies on the
    // bottom edge: only that row's progress pixels show; no closing beep
    QCOMPARE(f.bip(), 0);
    QVERIFY(tutta_nera(f.immagine().copy(0, 0, 120, 95)));
    QVERIFY(!tutta_nera(f.immagine().copy(0, 95, 120, 1)));
    QVERIFY(tutta_nera(f.immagine().copy(0, 96, 120, 4)));
    // and no pass starts again on a closed window
    f.w->mot.disegno();
    f.w->mot.agg_cols();
    QCOMPARE(f.bip(), 0);
    QVERIFY(tutta_nera(f.immagine().copy(0, 0, 120, 95)));
}

void test_finestra::ridimensiona() {
    finestra_prova f;
    QTest::mouseClick(f.c("disegna"), Qt::LeftButton);
    const QImage prima = f.immagine();
    f.w->resize(150, 80);
    QTRY_COMPARE(f.immagine().size(), QSize(150, 80));
    // the picture keeps what it showed at the top left
    QCOMPARE(f.immagine().copy(0, 0, 120, 80), prima.copy(0, 0, 120, 80));
    QTest::mouseClick(f.w.get(), Qt::LeftButton);
    QTest::mouseClick(f.c("disegna"), Qt::LeftButton);
    QCOMPARE(f.w->mot.xmax, 75);
    QCOMPARE(f.w->mot.ymax, 40);
    QCOMPARE(f.immagine(), render_riferimento(150, 80, parametri_predefiniti()));
}

void test_finestra::ridimensiona_durante_render() {
    finestra_prova f;
    QTimer::singleShot(0, f.w.get(), [&] { f.w->resize(90, 130); });
    QTest::mouseClick(f.c("disegna"), Qt::LeftButton);
    // the pass kept its geometry to its end; the next one takes the new size
    QCOMPARE(f.w->mot.xmax, 60);
    QCOMPARE(f.bip(), 1);
    QCOMPARE(f.immagine().size(), QSize(90, 130));
    QTest::mouseClick(f.w.get(), Qt::LeftButton);
    QTest::mouseClick(f.c("disegna"), Qt::LeftButton);
    QCOMPARE(f.w->mot.xmax, 45);
    QCOMPARE(f.immagine(), render_riferimento(90, 130, parametri_predefiniti()));
}

void test_finestra::finestra_grande() {
    // wider and taller than the usual count grid: still rendered completely
    finestra_prova f(1700, 1250);
    f.campo("vis_ingr")->setText(".1");
    f.campo("vis_centrox")->setText("30");
    QTest::mouseClick(f.c("disegna"), Qt::LeftButton);
    QCOMPARE(f.immagine(), render_riferimento(1700, 1250, f.p()));
}

void test_finestra::al_bip_sullo_schermo_data() {
    QTest::addColumn<int>("caso");
    QTest::newRow("render") << 0;
    QTest::newRow("recolour") << 1;
    QTest::newRow("render started in a render's first yield") << 2;
    QTest::newRow("recolour stopping in the first render's first yield") << 3;
}

void test_finestra::al_bip_sullo_schermo() {
    // Every row a pass drew is on the screen by its last beep, with no event
    // handled after it.
    QFETCH(int, caso);
    finestra_prova f(240, 200);
    senza_pannello(f);
    if (caso == 1) {
        f.w->mot.disegno();
        f.p().rp = 0;
        QTRY_COMPARE(sullo_schermo(*f.w), f.immagine());
    }
    if (caso == 2) {
        QTimer::singleShot(0, f.w.get(), [&] {
            f.p().centrox = 0.25;
            f.w->mot.disegno();
        });
    }
    if (caso == 3) QTimer::singleShot(0, f.w.get(), [&] { f.w->mot.agg_cols(); });
    const int prima = f.bip();
    if (caso == 1) f.w->mot.agg_cols();
    else f.w->mot.disegno();
    QCOMPARE(f.bip(), prima + (caso >= 2 ? 2 : 1));
    QCOMPARE(sullo_schermo(*f.w), f.immagine());
}

void test_finestra::ridisegni_al_ritmo_dello_schermo() {
    // 445 rows, each handed to the window at its yield; the window repaints
    // them at most once per refresh of the display (and once more at the beep).
    finestra_prova f(480, 400);
    senza_pannello(f);
    conta_paint paint;
    f.w->installEventFilter(&paint);
    QElapsedTimer t;
    t.start();
    f.w->mot.disegno();
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    const double hz = f.w->screen()->refreshRate();
    QVERIFY2(paint.n >= 1 && paint.n <= 2 + static_cast<int>(ms * hz / 1000),
             qPrintable(QString("%1 repaints in %2 ms at %3 Hz").arg(paint.n).arg(ms).arg(hz)));
    QCOMPARE(sullo_schermo(*f.w), f.immagine());
}

void test_finestra::righe_mostrate_durante_un_gestore() {
    // A handler that holds a yield (a dialog, say) still sees the rows drawn
    // before it reach the screen within a refresh, with no other yield.
    finestra_prova f(240, 200);
    senza_pannello(f);
    f.w->mot.disegno();
    const QImage prima = f.immagine();
    bool visto = false;
    QTimer::singleShot(0, f.w.get(), [&] {
        // the first row's progress pixels over the last picture
        QVERIFY(f.immagine() != prima);
        QTRY_COMPARE(sullo_schermo(*f.w), f.immagine());
        visto = true;
    });
    f.w->mot.disegno();
    QVERIFY(visto);
}

void test_finestra::righe_del_timer_al_bip() {
    // The rows a pass draws less than a refresh after the last delivery wait
    // for the timer; where it fires in the pass's last yield, they are still
    // on the screen by the beep that follows it, with no event in between.
    finestra_prova f(240, 200);
    senza_pannello(f);
    f.w->mot.disegno();
    superficie_finestra& a = f.w->area;
    const qint64 refresh_ms = qMax<qint64>(1, qint64(1000 / qMax(1.0, f.w->screen()->refreshRate())));
    const QImage prima = f.immagine();
    a.punto(0, 0, colore{255, 0, 255});
    a.bip();  // a delivery: the next must wait for the refresh
    a.punto(10, 10, colore{0, 255, 0});
    a.cedi_eventi();
    QThread::msleep(static_cast<unsigned long>(3 * refresh_ms));
    a.cedi_eventi();  // the timer fires in here
    a.bip();
    QVERIFY(f.immagine() != prima);
    QCOMPARE(sullo_schermo(*f.w), f.immagine());
}

QTEST_MAIN(test_finestra)
#include "test_finestra.moc"
