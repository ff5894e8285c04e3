// The five simple registers of modcad, each a table of fields and statements on the register pattern:
// teachers, courses, class types, subjects and the other schools.
#pragma once
#include "nucleo/padrao_cadastro.h"

// The definition of a register by its window name ("frmCadProfessores", "FrmCadCurso", "FrmCadClasse",
// "FrmCadDisciplinas", "frmEscolaExterna"); an empty definition for any other name.
DefinicaoCadastro definicao_cadastro_simples(const QString& nome);
// The five window names, in menu order.
QStringList cadastros_simples();

class FrmCadProfessores : public PadraoCadastro {
    Q_OBJECT
public:
    explicit FrmCadProfessores(QWidget* pai = nullptr)
        : PadraoCadastro(definicao_cadastro_simples("frmCadProfessores"), pai) {}
};

class FrmCadCurso : public PadraoCadastro {
    Q_OBJECT
public:
    explicit FrmCadCurso(QWidget* pai = nullptr) : PadraoCadastro(definicao_cadastro_simples("FrmCadCurso"), pai) {}
};

class FrmCadClasse : public PadraoCadastro {
    Q_OBJECT
public:
    explicit FrmCadClasse(QWidget* pai = nullptr) : PadraoCadastro(definicao_cadastro_simples("FrmCadClasse"), pai) {}
};

class FrmCadDisciplinas : public PadraoCadastro {
    Q_OBJECT
public:
    explicit FrmCadDisciplinas(QWidget* pai = nullptr)
        : PadraoCadastro(definicao_cadastro_simples("FrmCadDisciplinas"), pai) {}
};

class FrmEscolaExterna : public PadraoCadastro {
    Q_OBJECT
public:
    explicit FrmEscolaExterna(QWidget* pai = nullptr)
        : PadraoCadastro(definicao_cadastro_simples("frmEscolaExterna"), pai) {}
};
