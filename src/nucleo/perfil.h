// The module profile: what makes one set of school screens into modreg, modetr or modinf, and the
// title of the program that message boxes fall back to.
#pragma once
#include <QString>

struct PerfilModulo {
    qint16 tipo_modulo = 2;                 // alunos.ntipo / periodo_cursos.ntipo of this program
    QString nome_modulo = "Regular";        // the word after "Módulo" in the main window caption
    QString titulo = "Velinor";             // title of message boxes without one of their own
    QString relatorio_lista;                // class list template (relatorio/)
    QString relatorio_matricula;            // enrollment form template
    QString relatorio_boletim;              // report card template (empty: no report card)
    bool periodo_por_curso = false;         // the course of the year takes a chosen period (else 7)
    bool tem_titular = true;                // classes have a class teacher
    bool tem_ponto_onibus = true;           // enrollments carry a bus stop
    bool tem_ficha = true;                  // the grade sheet exists
};

PerfilModulo& perfil();
void define_perfil(const PerfilModulo& p);

// The profiles of the three teaching-level programs.
PerfilModulo perfil_regular();
PerfilModulo perfil_etr();
PerfilModulo perfil_infantil();
