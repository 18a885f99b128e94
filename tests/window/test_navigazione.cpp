// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse navigation on the picture: the modifier value, the re-centre and
// zoom formulas, the beeps and the fields shown anew after every press.

#include <QApplication>
#include <QStandardPaths>
#include <QTimer>

#include "finestra_prova.h"

using namespace quintavelo;
using namespace quintavelo::prova;

namespace {
// A 120 x 100 client area: after a render x = -60 + pixel x, y = 50 - pixel y,
// and the formulas divide by the half width 60.
constexpr int L = 120, A = 100;
}  // namespace

class test_navigazione : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void pressione_data();
    void pressione();
    void pressione_sul_pannello();
    void pressione_durante_render();
    void alt_ripetuto();
};

void test_navigazione::pressione_data() {
    QTest::addColumn<bool>("render_prima");       // a render runs before the press
    QTest::addColumn<QString>("ingr_render");     // typed before that render
    QTest::addColumn<QString>("ingr_pressione");  // typed just before the press ("-" keeps it)
    QTest::addColumn<Qt::KeyboardModifiers>("tasti");
    QTest::addColumn<Qt::MouseButton>("pulsante");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<double>("ingr");  // values before the fields show them
    QTest::addColumn<double>("centrox");
    QTest::addColumn<double>("centroy");
    QTest::addColumn<bool>("naviga");  // two beeps and a render

    const auto S = Qt::KeyboardModifiers(Qt::ShiftModifier), C = Qt::KeyboardModifiers(Qt::ControlModifier),
               M = Qt::KeyboardModifiers(Qt::AltModifier), N = Qt::KeyboardModifiers();
    const auto sx = Qt::LeftButton;
    QTest::newRow("Shift at the centre keeps the view")
        << true << " 1" << "-" << S << sx << QPoint(60, 50) << 1.0 << -0.5 << 0.0 << true;
    QTest::newRow("Shift at the right edge on the axis moves half a view width")
        << true << " 1" << "-" << S << sx << QPoint(120, 50) << 1.0 << -0.5 + 2.0 * 60 / 60 / 1 << 0.0 << true;
    QTest::newRow("Shift re-centres on the pressed point, y divided by the half width")
        << true << " 1" << "-" << S << sx << QPoint(90, 25) << 1.0 << -0.5 + 2.0 * 30 / 60 / 1
        << 2.0 * 25 / 60 / 1 << true;
    QTest::newRow("Ctrl at ingr 1 re-centres and sets ingr 10")
        << true << " 1" << "-" << C << sx << QPoint(90, 25) << 10.0 << -0.5 + 2.0 * 30 / 60 / 1
        << 2.0 * 25 / 60 / 1 << true;
    QTest::newRow("Alt from 1 gives 0.1 about the same centre")
        << true << " 1" << "-" << M << sx << QPoint(90, 25) << 0.1 << -0.5 << 0.0 << true;
    // from 1000 the floor is far: a wrong factor or divisor shows
    QTest::newRow("Alt from 1000 gives 100 about the same centre")
        << true << "1000" << "-" << M << sx << QPoint(90, 25) << 100.0 << -0.5 << 0.0 << true;
    QTest::newRow("Ctrl from 1000 re-centres dividing by 1000 and gives 10000")
        << true << "1000" << "-" << C << sx << QPoint(90, 25) << 10000.0 << -0.5 + 2.0 * 30 / 60 / 1000
        << 2.0 * 25 / 60 / 1000 << true;
    QTest::newRow("Shift at 1000 re-centres dividing by 1000")
        << true << "1000" << "-" << S << sx << QPoint(90, 25) << 1000.0 << -0.5 + 2.0 * 30 / 60 / 1000
        << 2.0 * 25 / 60 / 1000 << true;
    QTest::newRow("Alt from 0.1 gives 0.01, which the render raises to 0.1")
        << true << ".1" << "-" << M << sx << QPoint(10, 10) << 0.1 << -0.5 << 0.0 << true;
    QTest::newRow("Shift after typing 0.05 floors it to 0.1 first")
        << true << ".1" << ".05" << S << sx << QPoint(90, 25) << 0.1 << -0.5 + 2.0 * 30 / 60 / 0.1
        << 2.0 * 25 / 60 / 0.1 << true;
    QTest::newRow("Ctrl after typing 0.05 divides by 0.05 and gives 0.5")
        << true << ".1" << ".05" << C << sx << QPoint(90, 25) << 0.5 << -0.5 + 2.0 * 30 / 60 / 0.05
        << 2.0 * 25 / 60 / 0.05 << true;
    QTest::newRow("Shift after typing -0.05 floors it to +0.1")
        << true << " 1" << "-.05" << S << sx << QPoint(90, 25) << 0.1 << -0.5 + 2.0 * 30 / 60 / 0.1
        << 2.0 * 25 / 60 / 0.1 << true;
    QTest::newRow("Shift keeps a magnification of -1")
        << true << " 1" << "-1" << S << sx << QPoint(90, 25) << -1.0 << -0.5 + 2.0 * 30 / 60 / -1
        << 2.0 * 25 / 60 / -1 << true;
    QTest::newRow("Ctrl with a cleared magnification acts as at 0.1, the render's floor")
        << true << " 1" << "" << C << sx << QPoint(90, 25) << 1.0 << -0.5 + 2.0 * 30 / 60 / 0.1
        << 2.0 * 25 / 60 / 0.1 << true;
    QTest::newRow("Ctrl whose zoom would overflow keeps the magnification")
        << true << " 1" << "1E+308" << C << sx << QPoint(90, 25) << 1e308 << -0.5 + 2.0 * 30 / 60 / 1e308
        << 2.0 * 25 / 60 / 1e308 << true;
    QTest::newRow("right button acts as the left")
        << true << " 1" << "-" << S << Qt::RightButton << QPoint(90, 25) << 1.0 << -0.5 + 2.0 * 30 / 60 / 1
        << 2.0 * 25 / 60 / 1 << true;
    QTest::newRow("middle button acts as the left")
        << true << " 1" << "-" << C << Qt::MiddleButton << QPoint(90, 25) << 10.0
        << -0.5 + 2.0 * 30 / 60 / 1 << 2.0 * 25 / 60 / 1 << true;
    // before the first pass the press is taken in the centred coordinates
    // that the render of this client area sets
    QTest::newRow("Shift before the first pass lands where the render puts the pixel")
        << false << " 1" << "-" << S << sx << QPoint(90, 25) << 1.0 << -0.5 + 2.0 * 30 / 60 / 1
        << 2.0 * 25 / 60 / 1 << true;
    QTest::newRow("Ctrl before the first pass")
        << false << " 1" << "-" << C << sx << QPoint(30, 75) << 10.0 << -0.5 + 2.0 * -30 / 60 / 1
        << 2.0 * -25 / 60 / 1 << true;
    QTest::newRow("Shift with Ctrl does nothing")
        << true << " 1" << "-" << (S | C) << sx << QPoint(90, 25) << 1.0 << -0.5 << 0.0 << false;
    QTest::newRow("Shift with Alt does nothing")
        << true << " 1" << "-" << (S | M) << sx << QPoint(90, 25) << 1.0 << -0.5 << 0.0 << false;
    QTest::newRow("Ctrl with Alt does nothing")
        << true << " 1" << "-" << (C | M) << sx << QPoint(90, 25) << 1.0 << -0.5 << 0.0 << false;
    QTest::newRow("Shift, Ctrl and Alt together do nothing")
        << true << " 1" << "-" << (S | C | M) << sx << QPoint(90, 25) << 1.0 << -0.5 << 0.0 << false;
    QTest::newRow("no modifier only toggles the panel")
        << true << " 1" << "-" << N << sx << QPoint(90, 25) << 1.0 << -0.5 << 0.0 << false;
    QTest::newRow("no modifier before the first pass only toggles the panel")
        << false << " 1" << "-" << N << sx << QPoint(90, 25) << 1.0 << -0.5 << 0.0 << false;
}

void test_navigazione::pressione() {
    QFETCH(bool, render_prima);
    QFETCH(QString, ingr_render);
    QFETCH(QString, ingr_pressione);
    QFETCH(Qt::KeyboardModifiers, tasti);
    QFETCH(Qt::MouseButton, pulsante);
    QFETCH(QPoint, pixel);
    QFETCH(double, ingr);
    QFETCH(double, centrox);
    QFETCH(double, centroy);
    QFETCH(bool, naviga);

    finestra_prova f(L, A);
    f.campo("vis_ingr")->setText(ingr_render);
    if (render_prima) QTest::mouseClick(f.c("disegna"), Qt::LeftButton);
    if (ingr_pressione != QLatin1String("-")) f.campo("vis_ingr")->setText(ingr_pressione);
    // a text the refresh must replace: every press shows the fields anew
    f.campo("vis_zreal")->setText(" 0abc");
    const bool pannello = f.c("frame_com")->isVisible();
    const int bip = f.bip();

    QTest::mouseClick(f.w.get(), pulsante, tasti, pixel);

    QCOMPARE(f.bip() - bip, naviga ? 2 : 0);
    QCOMPARE(f.c("frame_com")->isVisible(), tasti == Qt::NoModifier ? !pannello : pannello);
    QCOMPARE(f.campo("vis_ingr")->text(), testo(ingr));
    QCOMPARE(f.campo("vis_centrox")->text(), testo(centrox));
    QCOMPARE(f.campo("vis_centroy")->text(), testo(centroy));
    QCOMPARE(f.campo("vis_zreal")->text(), testo(0));
    QCOMPARE(f.campo("vis_zimm")->text(), testo(0));
    QCOMPARE(f.p().ingr, mostrato(ingr));
    QCOMPARE(f.p().centrox, mostrato(centrox));
    QCOMPARE(f.p().centroy, mostrato(centroy));
    QVERIFY(std::isfinite(f.p().ingr) && std::isfinite(f.p().centrox) && std::isfinite(f.p().centroy));
    if (naviga) {
        // the render drew the new view, the centre before the fields rounded it
        insieme_parametri vista = parametri_predefiniti();
        vista.ingr = ingr;
        vista.centrox = centrox;
        vista.centroy = centroy;
        QCOMPARE(f.immagine(), render_riferimento(L, A, vista));
    } else if (!render_prima) {
        QVERIFY(tutta_nera(f.immagine()));
    }
}

void test_navigazione::pressione_sul_pannello() {
    finestra_prova f(483, 414);
    QTest::mouseClick(f.c("scegli_qbpos"), Qt::LeftButton);  // COLORE disabled
    const insieme_parametri prima = f.p();
    // routed as real presses: the panels, their empty parts and every
    // control, a disabled one too, take them
    const QPoint punti[] = {
        {12, 200},   // the command panel's empty border
        {236, 320},  // the coordinate panel between two options
        {126, 370},  // the disabled COLORE button
        {30, 60},    // a label
        {300, 80},   // a field
    };
    for (QPoint punto : punti) {
        QTest::mouseClick(f.w->windowHandle(), Qt::LeftButton, Qt::ShiftModifier, punto);
        QTest::mouseClick(f.w->windowHandle(), Qt::LeftButton, Qt::NoModifier, punto);
        QVERIFY2(f.c("frame_com")->isVisible(), qPrintable(QString::number(punto.x())));
    }
    QCOMPARE(f.bip(), 0);
    QCOMPARE(f.p(), prima);
    QVERIFY(tutta_nera(f.immagine()));
    // below the panel lies the picture
    QTest::mouseClick(f.w->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 405));
    QVERIFY(!f.c("frame_com")->isVisible());
}

void test_navigazione::pressione_durante_render() {
    finestra_prova f(L, A);
    bool premuto = false;
    // a Shift press at the first yield renders the new view inside the pass
    QTimer::singleShot(0, f.w.get(), [&] {
        premuto = true;
        QTest::mouseClick(f.w.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(90, 25));
    });
    QTest::mouseClick(f.c("disegna"), Qt::LeftButton);
    QVERIFY(premuto);
    // press, inner render, then the outer pass ends without another row
    QCOMPARE(f.bip(), 3);
    insieme_parametri vista = parametri_predefiniti();
    vista.centrox = -0.5 + 2.0 * 30 / 60 / 1;
    vista.centroy = 2.0 * 25 / 60 / 1;
    QCOMPARE(f.immagine(), render_riferimento(L, A, vista));
    QCOMPARE(f.p().centrox, mostrato(vista.centrox));
    QCOMPARE(f.campo("vis_centroy")->text(), testo(vista.centroy));
}

void test_navigazione::alt_ripetuto() {
    finestra_prova f(L, A);
    QTest::mouseClick(f.c("disegna"), Qt::LeftButton);
    // 0.1 is the smallest magnification in effect
    for (int i = 0; i < 3; ++i) QTest::mouseClick(f.w.get(), Qt::LeftButton, Qt::AltModifier, QPoint(5, 5));
    QCOMPARE(f.campo("vis_ingr")->text(), QStringLiteral(" .1"));
    QCOMPARE(f.p().ingr, 0.1);
    QCOMPARE(f.bip(), 1 + 3 * 2);
    // every Ctrl press multiplies by ten, with no upper bound
    for (int i = 0; i < 3; ++i) QTest::mouseClick(f.w.get(), Qt::LeftButton, Qt::ControlModifier, QPoint(60, 50));
    QCOMPARE(f.campo("vis_ingr")->text(), QStringLiteral(" 100"));
    QCOMPARE(f.p().centrox, -0.5);
}

QTEST_MAIN(test_navigazione)
#include "test_navigazione.moc"
