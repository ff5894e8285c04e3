// The register windows: a list of records with a hidden code column, a search box, the buttons
// Novo/Cancelar, Excluir, Gravar and Sair, and the entry fields of one table.
//
// A register is a DefinicaoCadastro (its table of fields and its statements) given to PadraoCadastro:
//
//     DefinicaoCadastro d;
//     d.nome = "FrmCadClasse"; d.titulo = "Tipos de turma"; d.cabecalho = "Cadastro de tipos de turma";
//     d.legenda_lista = "Tipos cadastrados"; d.dica_busca = "Para procurar, entre com ...";
//     d.tabela = "classes";
//     d.campos = {{"Text1", "Nome:", "cnome", 60}};
//     d.sql_lista = "select ncodigo,cnome from classes";
//     d.sql_registro = "select classes.rdb$record_version as versao, classes.cnome from classes where classes.ncodigo = ";
//     d.sql_exclusao = "delete from classes where ncodigo=";
//     d.sql_busca = QString("select ncodigo,cnome from classes where cnome") + COMO_BUSCA + " order by ncodigo";
//     d.aviso_nome = "O nome é obrigatório!";
//     class FrmCadClasse : public PadraoCadastro { public: FrmCadClasse(QWidget* p = nullptr)
//         : PadraoCadastro(definicao(), p) {} };
//
// Behaviour, the same in every register:
// - Two modes, held by nothing but the enabled state of Cmdsair: browse (enabled) and new record
//   (disabled). The window opens in browse mode.
// - List load (on opening and after every save, delete and cancel): sql_lista into grid1 (column 0 the
//   code, hidden; column 1 the name, 8200 twips; no header row), its first rows at once and the rest as
//   the clerk scrolls (ListaSobDemanda); the first row is shown in the fields; Excluir and Gravar are
//   enabled when the list has rows, disabled when it has none.
// - A click on the list or a move of its current cell shows that record (sql_registro + code), in
//   browse mode only.
// - Enter in CaixaDeBusca runs sql_busca with the typed text as its one bound pattern (browse mode only)
//   and shows the first row found; the buttons keep their state.
// - Novo: fields emptied, focus on the first field, caption "&Cancelar", Excluir and Sair disabled,
//   Gravar enabled (new-record mode); apos_novo() runs last. Cancelar: back to browse mode and reload.
// - Gravar: the name check (aviso_nome, when set), then an update of the shown record (browse) or an
//   insert (new record) of every field, the first field put in proper case when nome_proprio; on
//   success back to browse mode, focus on the first field, reload. A database error goes to trata_erro
//   and the window stays as it was.
// - Excluir: confirma_exclusao, then sql_exclusao + code and reload; a database error goes to
//   trata_erro (a record still in use: the -530 message) and nothing is reloaded.
// - Several desktops: the update and the delete of a shown record carry the version it had when shown
//   (escreve_sobre_o_mostrado). When another desktop changed or removed it since, nothing is written,
//   the clerk is told, and the list and the record are shown again as stored.
// - Sair and Esc close the window in browse mode only; in new-record mode the window cannot be closed.
// - Keys: Enter moves to the next control as Tab does (not in CaixaDeBusca, where it searches); F5 puts
//   the focus on Gravar when it is enabled (not in CaixaDeBusca); each field with seleciona selects its
//   text when it gets the focus; a date field has the date key mask and is reformatted on leaving.
// - Over the list the pointer is a hand while the list has rows.
// A register with rules of its own keeps the pattern and replaces a step: grava_registro (the school
// years: every box required, dates converted, the year as key; the users: the password hashed), with
// coluna_chave, larguras_lista, nome_excluir, com_busca and boxes without a column for what differs.
#pragma once
#include "contagem_aparte.h"
#include <QCoreApplication>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct OpcoesGrade;

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class ListaSobDemanda;
class QPushButton;
class QTableWidget;
class QWidget;

// --- searches by name --------------------------------------------------------------------------------
// Written after "like ?" so that "%", "_" and "\" typed in a search text are searched for as themselves.
inline constexpr const char* ESCAPE_BUSCA = " escape '\\'";
// A name column's search, written after the column: like the one bound pattern, with ESCAPE_BUSCA. The
// pattern is bound as a text long enough for the whole text of the longest name column (60 characters)
// with every sign escaped and "%" on both sides: a search text as long as the name finds it, a longer one
// finds nothing.
inline constexpr const char* COMO_BUSCA = " like cast(? as varchar(122)) escape '\\'";
// The LIKE pattern of a typed search text: the text (put in proper case when proprio) with its
// wildcards escaped, followed by "%", and preceded by "%" unless so_inicio.
QString padrao_busca(const QString& texto, bool so_inicio, bool proprio = true);
// A search by part of a name (coluna) in a long list read in the order of an index of its names (indice,
// whose first columns filtro fixes): how it is read aside (ListaSobDemanda::abre_aparte). The statement walks
// the index, so that the first rows of a name many rows hold come as soon as they are met; it is tried first
// over the first BUSCA_ENSAIO entries of the index, and a name that gives fewer rows there is read through
// the table and sorted, which costs what the walk of the whole index would cost (measured at 100k students:
// a read of the table and a sort of the names that match took about 100 ms, a walk of the whole index on a
// connection of its own from 200 ms to over a second, each of its entries a row read where the table
// holds it).
// The table read is done in parts at once where the machine has cores to spare, by ranges of the table's
// key (chave: its column, the index of its primary key, and the generator that gives it), each read through
// the key's index (measured at 100k students: a quarter of the table read so took 40 ms alone and about
// 70 ms with the three other quarters read at once, the whole table 160 ms).
inline constexpr int BUSCA_ENSAIO = 2000;
struct ChaveDaTabela {
    QString coluna, indice, gerador;
};
LeituraAparte busca_pelo_indice(const QString& colunas, const QString& tabela, const QString& filtro,
                                const QString& indice, const QString& coluna, const ChaveDaTabela& chave);

// --- the register pattern ----------------------------------------------------------------------------
enum class EspecieCampo { Texto, Data, Inteiro, Senha, Combo };

// One entry field: a box bound to one column of the table.
struct CampoCadastro {
    QString controle;                       // objectName of the box (Text1, Combo1 ...)
    QString rotulo;                         // its label ("Nome:")
    QString coluna;                         // column of the table (empty: a box of the window's own, emptied
                                            // whenever a record is shown, never saved by the pattern)
    int tamanho = 0;                        // maximum length (0: none)
    EspecieCampo especie = EspecieCampo::Texto;
    bool oculto = false;                    // inside the hidden frame Frame1: loaded and saved, never shown
    bool seleciona = true;                  // selects its whole text when it gets the focus
    int lado = 0;                           // screen column: 0 left, 1 right
    bool ao_lado = false;                   // on the row of the field before it, after that field
    bool bloqueado = false;                 // shown but locked: no typing, no focus
    QStringList itens;                      // the list of a combo box (its typed text is saved as it is)
};

struct DefinicaoCadastro {
    QString nome;                           // objectName of the window
    QString titulo;                         // caption (no title bar shows it)
    QString cabecalho;                      // heading label at the top (Arial 18)
    QString legenda_lista;                  // label above the list
    QString dica_busca;                     // hint beside the search box
    QString tabela;
    QVector<CampoCadastro> campos;          // in tab order; the first one is the name field
    // Column order of the update and of the insert (empty: the order of campos).
    QStringList colunas_update, colunas_insert;
    // Columns with fixed values added to every insert, and their values as SQL text ("ntipo", "2").
    QStringList colunas_fixas, valores_fixos;
    QString sql_lista;                      // list query (ncodigo, cnome)
    QString sql_registro;                   // record query, followed by the code; reads the row's version
                                            // as "versao" ("select t.rdb$record_version as versao, t.* ...")
    QString sql_exclusao;                   // delete, followed by the code
    QString sql_busca;                      // search query with one COMO_BUSCA
    LeituraAparte busca_longa;              // a long list's search (busca_pelo_indice; empty: sql_busca)
    bool com_busca = true;                  // the search box and its hint (some registers have none)
    QString coluna_chave = "ncodigo";       // key of the table: column 0 of the list, the update's filter
    QVector<int> larguras_lista;            // list column widths in twips (empty: the key hidden, the name)
    QString nome_excluir = "CmdExcluir";    // objectName of the delete button
    bool gravar_antes_de_excluir = false;   // the button row reads Novo, Gravar, Excluir, Sair
    bool excluir_em_inclusao = false;       // delete stays enabled in new-record mode and with an empty list
    bool busca_inicio = false;              // the search matches the start of the name (else anywhere)
    bool busca_propria = true;              // the search text is put in proper case
    bool nome_proprio = true;               // the name is saved in proper case
    QString aviso_nome;                     // message for an empty name (empty: no check)
    // A failing list load shows the error's own text and a failing record load goes to trata_erro;
    // otherwise both fail silently.
    bool mostra_erros = false;
    QString legenda_oculto = "campos desativados";
    int largura_nome = 8200;                // width of the list's name column, in twips
};

class PadraoCadastro : public QDialog {
    Q_OBJECT
public:
    PadraoCadastro(const DefinicaoCadastro& definicao, QWidget* pai = nullptr);
    // The controls a test or a window of its own reaches by name.
    QTableWidget* grid1 = nullptr;
    QLineEdit* CaixaDeBusca = nullptr;
    QPushButton* CmdNovo = nullptr;
    QPushButton* CmdExcluir = nullptr;   // named def.nome_excluir
    QPushButton* CmdOk = nullptr;
    QPushButton* Cmdsair = nullptr;
    // Drops the application-wide focus connection first: a window destroyed while still shown (the
    // program ending with a register open) hides itself in ~QDialog, after these members are gone.
    ~PadraoCadastro() override { QObject::disconnect(QCoreApplication::instance(), nullptr, this, nullptr); }

    // Browse mode: Cmdsair enabled.
    bool modo_navegacao() const;
    // Text of the field of a column (the combo's text for a combo box); sets it.
    QString valor(const QString& coluna) const;
    void define_valor(const QString& coluna, const QString& texto);
    QWidget* campo(const QString& coluna) const;
    // Code in column 0 of the list's current row; false when there is none.
    bool codigo_selecionado(qint32& codigo) const;

    // The steps of the pattern, as the buttons and keys run them.
    void carrega_lista();
    void mostra_atual();
    void novo();
    void grava();
    void exclui();
    void busca();

    void dados_da_grid(const QString& sql, const QVariantList& valores = {});
    OpcoesGrade opcoes_da_lista() const;
    void lista_aberta(bool aberta);  // what follows the list opened (or not)
    void mostra_dados(const QString& sql);
    void limpa_campos();

protected:
    // Runs at the end of Novo (for instance to propose a value).
    virtual void apos_novo() {}
    // Runs after a record is shown in the fields.
    virtual void apos_mostrar() {}
    // The save step after the name check: by default an update of the shown record (browse mode) or an
    // insert (new-record mode) of every field; a window with rules of its own replaces it. True when the
    // window goes back to browse mode and reloads; false when it stays as it was (the step has said why).
    virtual bool grava_registro();
    // The update or delete of the record shown, carrying what the window showed in its condition: sql runs
    // up to the comparison of the key ("update alunos set cfone=? where ncodigo="), which the code and the
    // version the record had when shown complete. A record another desktop changed or removed since it
    // was shown is not written: the window shows what is stored and the clerk is told why, under
    // contexto ("Nada foi gravado." when empty), with what was typed in the fields and is no longer shown;
    // any other failure goes to trata_erro. True when written.
    bool escreve_sobre_o_mostrado(const QString& sql, qint32 codigo, QVariantList valores,
                                  const QString& contexto = {});
    // The texts of the fields, one a field of def.campos (null for a password, a hidden or unbound box),
    // and, of the typed ones that differ from what the fields showed (mostrados), those the fields no longer
    // show, one line each ("Endereço: Rua Nova, 12").
    QStringList textos_dos_campos() const;
    QStringList nao_mostrados(const QStringList& digitados, const QStringList& mostrados) const;
    // A row under the fields for controls of a register of its own.
    QHBoxLayout* area_extra() const { return area_extra_; }

    void showEvent(QShowEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

    DefinicaoCadastro def;
    QGroupBox* Frame1 = nullptr;

private:
    QWidget* primeiro_campo() const;
    QStringList colunas(const QStringList& ordem) const;
    QVariantList valores(const QStringList& colunas) const;
    void volta_a_navegacao();
    // The list read again and, in browse mode, the record of codigo shown as stored when the list still
    // holds it (otherwise its first row); a new record being typed stays in its fields.
    void mostra_o_gravado(qint32 codigo);

    QVector<QWidget*> caixas_;      // one per field, in the order of def.campos
    ListaSobDemanda* lista_ = nullptr;  // grid1's rows, read as the clerk scrolls
    QHBoxLayout* area_extra_ = nullptr;
    bool aberta_ = false;
    qint32 codigo_mostrado_ = 0;    // the record in the fields, and its version when it was read
    QVariant versao_mostrada_;
    QStringList textos_mostrados_;  // the fields' texts as the record was shown
};
