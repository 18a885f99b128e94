// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the picture on its client area, and on top of it the
// command panel with every control that shows and edits the parameter set.

#include <QWidget>

#include "engine/motore.h"
#include "window/comandi_file.h"
#include "window/superficie_finestra.h"

namespace quintavelo {

class pannello_comandi;

class qvl_base : public QWidget {
    Q_OBJECT
public:
    explicit qvl_base(QWidget* genitore = nullptr);
    ~qvl_base() override;

    // The drawing surface on the client area and the engine that draws on it;
    // the engine holds the parameter set, the render state and the grid.
    superficie_finestra area;
    motore mot;
    // The command panel and the panels on it; they live as long as the window.
    pannello_comandi* frame_com = nullptr;
    // "SALVA" and "CARICA", with their dialog and message.
    comandi_file file;

    // Shows the whole parameter set in the controls (the speed fields apart).
    void mostra_parametri();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};

}  // namespace quintavelo
