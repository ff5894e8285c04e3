// Shared state of the programs: the statement being run, the selected school year and the values that
// the dialogs hand back to their callers. Every record code is a 32-bit whole number, as the database
// keys are; 0 means none/cancelled. The year, roll numbers and numbers of lessons keep their 16-bit range.
#pragma once
#include <QString>
#include <QStringList>
#include <QDate>
#include <QtGlobal>

class QWidget;

inline QString comando_sql;
inline QString retorno;
inline qint16 ano_letivo_atual = 0;
inline qint32 codigo_curso_escolhido = 0;
inline qint32 codigo_aluno_escolhido = 0;
inline qint32 codigo_classe_escolhida = 0;
inline qint32 codigo_professor_escolhido = 0;
inline qint32 codigo_disciplina_escolhida = 0;
inline qint32 codigo_escola_escolhida = 0;
inline qint32 codigo_periodo_escolhido = 0;
inline qint32 codigo_origem = 0;
inline qint16 numero_informado = 0;
inline bool inclusao = false;
inline QDate data_matricula;
inline qint32 contador = 0;
inline qint32 auxiliar = 0;
inline QString situacao_aluno;
inline bool notas_completas = false;
inline QWidget* controle = nullptr;
inline QStringList partes;

// Puts every global back to its start-up value (tests run several scenarios in one process).
void zera_globais();
