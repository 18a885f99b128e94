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
    QGroupBox* frame_com_ = nullptr;
    QGroupBox* Frame_coord_ = nullptr;
    QGroupBox* Frame_zebra_ = nullptr;
    QGroupBox* Frame_multi_ = nullptr;
};

}  // namespace quintavelo
