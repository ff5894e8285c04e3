// The grade and absence sheet of one class of the year: the enrolled students, and for the selected one
// the absences per bimester, the observations, the situation and one row per lesson of the class with
// its bimester grades, total, average, concept, recovery and final average. Also closes and reopens
// the class, prints the report card and opens the result workbook.
//
// The class is codigo_curso_escolhido and its text retorno, as the class lookup left them.
#pragma once
#include "notas.h"
#include "nucleo/banco.h"
#include "turma.h"
#include <QHash>
#include <QSet>
#include <QDialog>

class BarraProgresso;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class FrmFichaNotasFaltas : public QDialog {
    Q_OBJECT
public:
    explicit FrmFichaNotasFaltas(QWidget* pai = nullptr);

    // The tint of an exempted lesson's cells and of the whole grade grid while the sheet is locked.
    static QColor cor_bloqueio();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Lays out the grade grid for the class; false (reported) when the class's period cannot be read.
    bool formata_grid(qint32 codigo_curso);
    // After a read of the opening failed (and was reported): the sheet closes as soon as it is shown,
    // rather than show the class without its pass mark or its number of bimesters.
    void fecha_sem_abrir();
    void larguras_dos_textos(const FormaFicha& f);
    void mostra_alunos(qint32 codigo_curso);
    // What the sheet shows of one student: the absence boxes Text1-Text5, the remark, the texts of the
    // grade columns by grid row, and the rows of the lessons he is exempt from.
    struct ValoresFicha {
        QString faltas[5];
        QString observacao;
        QHash<int, QStringList> notas;
        QSet<int> dispensadas;
    };
    // What a save writes over: the version of the student's grades and absences and his situation and
    // remark, as the sheet showed them (lido false when unread: the save then refuses).
    struct Gravado {
        QVariant versao, situacao, observacao;
        bool lido = false;
    };
    void mostra_dados(qint32 codigo_aluno);
    ValoresFicha le_dados(qint32 codigo_aluno);
    void preenche(const ValoresFicha& v);
    void limpa_dados();
    void mostra_aluno_selecionado();
    void soma_pontos(int linha);
    void soma_faltas();
    void trava_campos();
    void libera_campos();

    void grava();
    void finaliza();
    void reabre();
    void imprime_ficha();
    void resultado_final();

    // In-cell editors of the grade grid.
    void abre_editor();
    void confirma_nota();
    void confirma_conceito();
    void esconde_editores();
    bool celula_dispensada(int linha, int coluna) const;

    // What an absence box holds, a pasted number read as the same number typed (texto_da_mascara of its kind).
    QString faltas_como_digitadas(QLineEdit* caixa) const;
    void sai_da_caixa_de_faltas(QLineEdit* caixa);
    int bimestre_da_caixa(const QLineEdit* caixa) const;
    qint32 aluno_selecionado() const;
    QString situacao_escolhida() const;
    bool grava_estado_da_classe(const QString& contexto, const QString& nova,
                                const std::function<bool()>& tambem = {});

    // The sheet's statements: the reads kept prepared while the sheet is open, the writes while a student
    // is saved.
    ConsultaPreparada le_faltas{"select * from faltas_bimestrais where naluno_classe = ?"};
    ConsultaPreparada le_situacao{"select m.csituacao, m.cobs, v.nversao from alunos_classe m "
                                  "left join versoes_notas v on v.naluno_classe = m.ncodigo where m.ncodigo = ?"};
    ConsultaPreparada le_classe{"select csituacao from periodo_cursos_classes where ncodigo = ?"};
    ConsultaPreparada le_notas{"select * from notas_bimestrais where naluno_classe = ?"};
    ConsultaPreparada le_dispensas{"select ndisciplina_professor_classe from dispensas where naluno_classe = ?"};
    TravaDaTurma trava_turma;
    // The save's first write: the student's version of grades, one more, when it, his situation and his
    // remark are still those the sheet showed.
    ComandoPreparado sobe_versao{"update versoes_notas set nversao = nversao + 1 where naluno_classe = ? "
                                 "and nversao = ? and exists (select 1 from alunos_classe where ncodigo = ? "
                                 "and csituacao is not distinct from ? and cobs is not distinct from ?)"};
    ComandoPreparado le_gravado{"select v.nversao, m.csituacao, m.cobs from versoes_notas v "
                                "join alunos_classe m on m.ncodigo = v.naluno_classe where v.naluno_classe = ?"};
    ComandoPreparado apaga_faltas{"delete from faltas_bimestrais where naluno_classe = ?"};
    ComandoPreparado insere_faltas;  // by the class's number of bimesters
    ComandoPreparado grava_obs{"update alunos_classe set cobs = ? where ncodigo = ?"};
    ComandoPreparado grava_obs_situacao{"update alunos_classe set cobs = ?, csituacao = ? where ncodigo = ?"};
    ComandoPreparado apaga_notas{
        "delete from notas_bimestrais where naluno_classe = ? and ndisciplina_professor_classe = ?"};
    ComandoPreparado insere_notas;   // the grade columns of the class's sheet
    QHash<qint32, int> linha_da_aula_;  // grid row of each lesson code

    double nMedia = 0;
    qint16 quantidade_bimestre = 0;
    FormaFicha forma;
    int mostrados_ = 0;           // students shown so far
    int mostrados_no_clique_ = -1;
    bool mostrando_situacao_ = false;          // the stored situation is being shown
    QRadioButton* opcao_escolhida_ = nullptr;  // the last of "Cursando", "Aprovado", "Reprovado" selected
    QVariant situacao_da_classe_;              // the class's state as the sheet shows it (null: none)
    Gravado gravado_ao_mostrar_;               // the rows of the student shown, as they were shown

    QTableWidget* GridAlunos = nullptr;
    QTableWidget* GridNotas = nullptr;
    QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr;
    QPlainTextEdit* Text6 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLabel* Label8 = nullptr;
    QRadioButton *Option1 = nullptr, *Option2 = nullptr, *Option3 = nullptr, *Option4 = nullptr,
                 *Option5 = nullptr;
    QGroupBox* Frame5 = nullptr;
    QRadioButton *Option6 = nullptr, *Option7 = nullptr;
    QCheckBox* CheckMedia = nullptr;
    QLineEdit* txtnota = nullptr;
    QListWidget* ListConceito = nullptr;
    QPushButton *Gravar = nullptr, *Finalizar = nullptr, *Reabrir = nullptr, *Command1 = nullptr,
                *Sair = nullptr;
    QMenu* MenuImpresso = nullptr;
    QAction *FichaNotaFrequencia = nullptr, *ResultadoFinal = nullptr;
    BarraProgresso* pb = nullptr;
};
