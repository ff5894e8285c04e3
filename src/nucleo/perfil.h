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
    bool ano_pelo_rotulo = true;            // the side caption "Ano Letivo" opens the chooser like its icon
    bool volta_a_maximizar = true;          // the main window goes back to maximized whenever resized
    bool chamada_na_rematricula = false;    // re-enrollment gives each student its place in the list as roll number
    // Grade sheet: the bimesters of a class follow the period of its course of the year (5 and 6: two,
    // 7: four) instead of always four; the teacher's final concept and the council's result columns.
    bool bimestres_pelo_periodo = false;
    bool tem_conselho = true;
    QString relatorio_boletim_semestral;    // report card of a class of two bimesters
    int zoom_boletim = 63;
    bool tem_promocao = false;              // classes are closed by promoting them whole (side pair 6)
    bool cadastro_alunos_sem_modal = false; // the caption "Cadastro de alunos" opens the register modeless
    bool esc_reclassifica = false;          // Esc in the enrollment window asks to renumber the class
};

PerfilModulo& perfil();
void define_perfil(const PerfilModulo& p);

// The profiles of the three teaching-level programs.
PerfilModulo perfil_regular();
PerfilModulo perfil_etr();
PerfilModulo perfil_infantil();
