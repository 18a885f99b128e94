// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kinds of control the panels are built from. Each carries its name as
// objectName; the panel that makes it keeps a typed pointer to it.

#include <QColor>
#include <QFont>
#include <QRadioButton>
#include <QRect>
#include <QString>

class QLineEdit;
class QPushButton;
class QSlider;

namespace quintavelo {

// The window's two faces, bold, at a size in points taken at 96 dots per
// inch, so that every caption fits its box on any screen. Where the named
// face is missing a DejaVu face of the same width stands in.
QFont carattere_pesante(double punti);  // "Arial Black": panel captions
QFont carattere_stretto(double punti);  // "MS Sans Serif": every other text

struct colori {
    QColor sfondo, testo;
};

// A single-line text box with centred text and the usual border, always a
// tab stop: a label (fixed text), a display (shows what the program sets)
// or a field (edited by the user). Labels and displays take the focus and
// let their text be selected, never changed.
enum class casella { etichetta, display, campo };
QLineEdit* nuova_casella(casella tipo, QWidget* genitore, const char* nome, QRect r, colori c, const QFont& f,
                         const char* testo = "");

QPushButton* nuovo_pulsante(QWidget* genitore, const char* nome, const char* testo, QRect r);

// A horizontal slider with its range, large step (page) and small step (arrow).
QSlider* nuovo_cursore(QWidget* genitore, const char* nome, QRect r, int minimo, int massimo, int passo_grande,
                       int passo_piccolo);

// A scheme option: taking the focus selects it, except when a panel that
// shows again gives the focus back (dai_fuoco_senza_scegliere).
class opzione : public QRadioButton {
    Q_OBJECT
public:
    opzione(QWidget* genitore, const char* nome, const char* testo, QRect r, colori c, const QFont& f);
    void dai_fuoco_senza_scegliere();

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    // Kept for the next focus-in, which comes only once the window is active.
    bool senza_scelta_ = false;
};

// Shows testo in e and runs e's change behaviour even when the text stays
// the same, so that the parameter behind the field holds what it shows.
void mostra_testo(QLineEdit* e, const QString& testo);

// Sets a slider to v. A value beyond the slider's range (only a loaded file
// brings one) puts the slider at its nearest end without running its change
// behaviour: the parameter keeps the value as loaded until the user moves
// the slider.
void imposta_cursore(QSlider* s, int v);
// The value a slider stands for when its parameter holds v: v where v lies
// beyond the end at which the slider stands, otherwise the slider's own.
int valore_rappresentato(const QSlider* s, int v);

}  // namespace quintavelo
