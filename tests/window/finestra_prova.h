// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh main window for one test, shown at a small client size so that
// renders are quick, with the helpers the window tests share.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "files/lingua.h"
#include "files/numeri.h"
#include "immagine/superficie_immagine.h"
#include "window/qvl_base.h"
#include "window/tassello_colore.h"

namespace quintavelo::prova {

class finestra_prova {
public:
    explicit finestra_prova(int larghezza = 120, int altezza = 100) : w((italiano(), std::make_unique<qvl_base>())) {
        w->resize(larghezza, altezza);
        w->show();
        esposta = QTest::qWaitForWindowExposed(w.get());
    }

    template <class T = QWidget>
    T* c(const char* nome) const {
        T* x = w->findChild<T*>(QString::fromLatin1(nome));
        if (!x) qFatal("no control %s", nome);
        return x;
    }
    QLineEdit* campo(const char* nome) const { return c<QLineEdit>(nome); }
    insieme_parametri& p() const { return w->mot.parametri; }
    int bip() const { return w->area.bip_suonati(); }
    const QImage& immagine() const { return w->area.immagine(); }

    std::unique_ptr<qvl_base> w;
    bool esposta = false;

private:
    // The window program speaks Italian, its messages too: installed once
    // for the suite's application, from the build tree.
    static void italiano() {
        static const bool fatto = installa_traduzioni(*QCoreApplication::instance(), QLocale(QLocale::Italian),
                                                      QStringLiteral(QUINTAVELO_TRADUZIONI));
        (void)fatto;
    }
};

// The picture of the command-line renderer: the same surface off screen,
// the same engine, one render of the given view.
inline QImage render_riferimento(int larghezza, int altezza, const insieme_parametri& p) {
    superficie_immagine s(larghezza, altezza);
    motore m(s);
    m.parametri = p;
    m.disegno();
    return s.immagine();
}

// Runs apri, which shows a modal dialog of type D, and hands the dialog to
// rispondi once it is shown (and active, where attivo), which must close it.
// A dialog that does not come or stays open is rejected after half a minute
// (a loaded machine may take seconds to show one) rather than hang the test.
template <class D, class F>
void con_dialogo(const std::function<void()>& apri, F rispondi, bool attivo = false) {
    QElapsedTimer da_quando;
    da_quando.start();
    QTimer t;
    t.setInterval(10);
    QObject::connect(&t, &QTimer::timeout, [&] {
        QWidget* modale = QApplication::activeModalWidget();
        if (da_quando.hasExpired(30000)) {
            if (auto* d = qobject_cast<QDialog*>(modale)) d->reject();
            return;
        }
        auto* d = qobject_cast<D*>(modale);
        if (!d || (attivo && !d->isActiveWindow())) return;
        t.stop();
        rispondi(d);
    });
    t.start();
    apri();
    t.stop();
}

inline bool tutta_nera(const QImage& im) {
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x)
            if (im.pixel(x, y) != qRgb(0, 0, 0)) return false;
    return true;
}

// Everything a failed command must leave as it was: parameters, controls,
// panels, picture and beeps.
struct stato_finestra {
    insieme_parametri p;
    QStringList testi;
    QList<int> posizioni;
    QStringList colori;
    QList<bool> visibili;
    QList<bool> opzioni;
    bool colore = false;
    QImage immagine;
    int bip = 0;

    explicit stato_finestra(const finestra_prova& f) : p(f.p()), immagine(f.immagine()), bip(f.bip()) {
        for (QLineEdit* e : f.w->findChildren<QLineEdit*>()) testi << e->objectName() + '=' + e->text();
        for (QSlider* s : f.w->findChildren<QSlider*>()) posizioni << s->value();
        for (tassello_colore* c : f.w->findChildren<tassello_colore*>()) colori << c->colore().name();
        for (const char* n : {"frame_com", "Frame_coord", "Frame_zebra", "Frame_multi"})
            visibili << f.c(n)->isVisible();
        for (QRadioButton* o : f.w->findChildren<QRadioButton*>()) opzioni << o->isChecked();
        colore = f.c("colore")->isEnabled();
    }
    bool operator==(const stato_finestra&) const = default;
};

// What a field shows for a value, and the value it then stores back.
inline QString testo(double v) { return QString::fromStdString(num_testo(v)); }
inline double mostrato(double v) { return val_testo(num_testo(v)); }

}  // namespace quintavelo::prova
