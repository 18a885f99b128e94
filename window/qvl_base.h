#pragma once
// The main window: the picture on its client area, the command panel on top
// of it, and every control that shows and edits the parameter set.

#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "engine/motore.h"
#include "window/superficie_finestra.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace quintavelo {

class campione;

class qvl_base : public QWidget {
    Q_OBJECT
public:
    explicit qvl_base(QWidget* genitore = nullptr);
    ~qvl_base() override;

    // The drawing surface on the client area and the engine that draws on it;
    // the engine holds the parameter set, the render state and the grid.
    superficie_finestra area;
    motore mot;

    // Shows the whole parameter set in the controls (the speed fields apart).
    void mostra_parametri();

    // The file dialog of the save (salvataggio) and load commands: the full
    // path chosen, or an empty text for a cancel.
    using funzione_dialogo = std::function<QString(QWidget* genitore, bool salvataggio)>;
    // Tells the user why a command failed.
    using funzione_messaggio = std::function<void(QWidget* genitore, const QString& testo)>;
    void imposta_dialogo(funzione_dialogo f) { dialogo_ = std::move(f); }
    void imposta_messaggio(funzione_messaggio f) { messaggio_ = std::move(f); }

    // The default dialog, CommonDialog1: modal, one file type, no default
    // extension, an empty name, starting in cartella_iniziale().
    static QString dialogo_file(QWidget* genitore, bool salvataggio);
    // The default message: a modal warning box.
    static void messaggio_errore(QWidget* genitore, const QString& testo);
    // The dialog's initial folder: the setting chiave_cartella (default
    // "c:\quintavelo"), or the home folder where that folder does not exist.
    static QString cartella_iniziale();
    static constexpr const char* chiave_cartella = "cartella_iniziale";

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void crea_controlli();
    void collega_controlli();
    void ordina_tabulazione();
    void mostra_coordinate();
    // Sets a field's text and runs its change behaviour even when the text
    // stays the same, so the parameter always holds what the field shows.
    void imposta_testo(const char* nome, const QString& testo);
    // Sets a slider; a value beyond its range takes the nearest end, and the
    // slider's behaviour writes that end into the field.
    void imposta_cursore(const char* nome, int valore);
    void scegli_schema(int modo);
    void apri_colore();
    void salva();
    void carica();
    // A press position in the surface's current coordinates, and the half
    // width that the navigation formulas divide by.
    struct posizione {
        float x, y;
        double meta_larghezza;
    };
    posizione posizione_pressione(QPointF pixel) const;

    template <class W>
    W* controllo(const char* nome) const;

    std::map<std::string, QWidget*> controlli_;
    std::map<QWidget*, std::function<void()>> comportamenti_;  // fields and sliders
    funzione_dialogo dialogo_ = &qvl_base::dialogo_file;
    funzione_messaggio messaggio_ = &qvl_base::messaggio_errore;
    QGroupBox* frame_com_ = nullptr;
    QGroupBox* Frame_coord_ = nullptr;
    QGroupBox* Frame_zebra_ = nullptr;
    QGroupBox* Frame_multi_ = nullptr;
};

}  // namespace quintavelo
