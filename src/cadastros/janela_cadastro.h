// Pieces shared by the windows of modcad: the borderless modal window with its heading label, the row
// of buttons under a separator line.
#pragma once
#include <QString>

class QDialog;
class QHBoxLayout;
class QTableWidget;
class QVBoxLayout;

// A borderless window (no title bar, so the heading label in Arial 18 is its visible title) with the
// given objectName and caption. Returns its main layout, the heading already in it.
QVBoxLayout* prepara_janela(QDialog* janela, const QString& nome, const QString& legenda, const QString& cabecalho);
// A separator line and an empty row for the buttons, added to the layout.
QHBoxLayout* linha_de_botoes(QVBoxLayout* layout);
