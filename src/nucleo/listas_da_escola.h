// The statements of what several windows list alike: the classes of a school year and the lessons of one
// class. Each window names the columns it shows; the tables, their joins and the order of the rows come
// from here, so that every list of them shows the same rows in the same order.
#pragma once
#include <QString>

// The classes with their class type, course of the year, course, period and year: "select <colunas>" over
// periodo_cursos_classes, classes, periodo_cursos, cursos, periodos and ano_letivo (columns named by those
// tables), further tables joined by juncoes (" join ... on ..."), for the rows where condicao holds. A
// class missing one of its rows is not listed. No order: the rows come as the database returns them.
QString sql_classes(const QString& colunas, const QString& condicao, const QString& juncoes = {});
// The classes of the selected school year (ano_letivo_atual) of this program's student type; of every type
// in a program without one of its own (tipo_modulo 0, modcon).
QString sql_classes_do_ano(const QString& colunas, const QString& juncoes = {});

// The lessons of one class (bound as the statement's one parameter) with their subject and teacher:
// "select <colunas>" over disciplinas_professores_classes dpc, disciplinas d and professores pr (columns
// named by those aliases), in the order the lessons were entered (their codes), as the report card prints
// them. A lesson whose subject or teacher is missing is not listed. Read through the class's index whatever
// the index statistics say (the plan is named: with statistics never computed the optimizer reads every
// lesson of each subject in the school).
QString sql_aulas_da_classe(const QString& colunas);
