// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/controlli.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <cmath>

namespace quintavelo {

namespace {

QFont carattere(const QStringList& famiglie, double punti) {
    QFont f;
    f.setFamilies(famiglie);
    // A size in pixels keeps the screen's own resolution out of it: 8.25 points give 8.25 * 96 /
    // 72 = 11 pixels, 9.75 give 13.
    f.setPixelSize(static_cast<int>(std::lround(punti * 96 / 72)));
    f.setStyleHint(QFont::SansSerif);
    f.setBold(true);
    return f;
}

}  // namespace

// DejaVu Sans Bold is as heavy as the caption face, DejaVu Sans Condensed
// Bold as narrow as the other, so every text keeps within its box.
QFont carattere_pesante(double punti) {
    return carattere({"Arial Black", "DejaVu Sans", "Liberation Sans", "Sans Serif"}, punti);
}

QFont carattere_stretto(double punti) {
    return carattere({"MS Sans Serif", "DejaVu Sans Condensed", "Liberation Sans Narrow", "DejaVu Sans",
                      "Sans Serif"},
                     punti);
}

// The box belongs to genitore, which deletes it; the pointer returned is for use only.
QLineEdit* nuova_casella(casella tipo, QWidget* genitore, const char* nome, QRect r, colori c, const QFont& f,
                         const char* testo) {
    auto* e = new QLineEdit(QString::fromLatin1(testo), genitore);
    e->setObjectName(QString::fromLatin1(nome));
    e->setGeometry(r);
    e->setFont(f);
    e->setAlignment(Qt::AlignCenter);
    e->setReadOnly(tipo != casella::campo);
    // Starting from the parent's palette leaves every role but the two set here as the panel has
    // it.
    QPalette p = genitore->palette();
    p.setColor(QPalette::Base, c.sfondo);
    p.setColor(QPalette::Text, c.testo);
    e->setPalette(p);
    return e;
}

QPushButton* nuovo_pulsante(QWidget* genitore, const char* nome, const char* testo, QRect r) {
    auto* b = new QPushButton(QString::fromLatin1(testo), genitore);
    b->setObjectName(QString::fromLatin1(nome));
    b->setGeometry(r);
    b->setFont(carattere_stretto(8.25));
    return b;
}

QSlider* nuovo_cursore(QWidget* genitore, const char* nome, QRect r, int minimo, int massimo, int passo_grande,
                       int passo_piccolo) {
    auto* s = new QSlider(Qt::Horizontal, genitore);
    s->setObjectName(QString::fromLatin1(nome));
    s->setGeometry(r);
    // A new slider stands at 0, and setRange moves it to the nearest end if 0 lies outside. This
    // happens before a caller can connect to it, so no change behaviour runs.
    s->setRange(minimo, massimo);
    s->setPageStep(passo_grande);
    s->setSingleStep(passo_piccolo);
    return s;
}

opzione::opzione(QWidget* genitore, const char* nome, const char* testo, QRect r, colori c, const QFont& f)
    : QRadioButton(QString::fromLatin1(testo), genitore) {
    setObjectName(QString::fromLatin1(nome));
    setGeometry(r);
    setFont(f);
    setAutoFillBackground(true);
    QPalette p = genitore->palette();
    // a button fills its background with the Button role
    p.setColor(QPalette::Button, c.sfondo);
    p.setColor(QPalette::Window, c.sfondo);
    p.setColor(QPalette::WindowText, c.testo);
    // the indicator keeps the usual dot on the usual ground (the panel's
    // Text is its caption colour)
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
    p.setColor(QPalette::Text, QApplication::palette().color(QPalette::Text));
    setPalette(p);
}

// The flag goes up before setFocus because focusInEvent can run inside that call. In an inactive
// window the focus is only noted, hasFocus stays false and the flag waits for the later focus-in.
// An option that already has the focus returns at once: no event would come to use up the flag,
// and the user's next real focus would then fail to select.
void opzione::dai_fuoco_senza_scegliere() {
    if (hasFocus()) return;
    senza_scelta_ = true;
    setFocus(Qt::OtherFocusReason);
    if (hasFocus()) senza_scelta_ = false;
}

void opzione::focusInEvent(QFocusEvent* e) {
    QRadioButton::focusInEvent(e);
    if (!senza_scelta_) setChecked(true);
    // Each focus-in uses up the flag, so one request spares one selection.
    senza_scelta_ = false;
}

// QLineEdit emits textChanged only when its text differs, so for an equal text the signal is sent
// by hand.
void mostra_testo(QLineEdit* e, const QString& testo) {
    if (e->text() == testo)
        emit e->textChanged(testo);
    else
        e->setText(testo);
}

// Both ends count as inside the range. There the slider's signal runs as usual, but only if v
// differs from its present value.
void imposta_cursore(QSlider* s, int v) {
    if (v >= s->minimum() && v <= s->maximum()) {
        s->setValue(v);
        return;
    }
    // the slider clamps; its change would write that end into the parameter
    const QSignalBlocker muto(s);
    s->setValue(v);
}

// Reads back what imposta_cursore set. With a range of 0 to 100 and v = 250 the slider stands at
// 100 and the result is 250; once the user drags it to 40, the result is 40. For v within the
// range the slider's position is returned, even where it differs from v.
int valore_rappresentato(const QSlider* s, int v) {
    if ((v > s->maximum() && s->value() == s->maximum()) || (v < s->minimum() && s->value() == s->minimum()))
        return v;
    return s->value();
}

}  // namespace quintavelo
