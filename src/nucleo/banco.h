// The database connection of the process, the connection file path.txt and the statement helpers.
// Every statement is fixed text plus whole-number codes plus bound values.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class EscolhaDaPastaDeTrava;

class QSqlQuery;

// --- the connection file -----------------------------------------------------------------------
struct DadosConexao {
    QString fonte;     // data source: a file path (embedded) or host:path (server)
    QString usuario;
    QString senha;
};

// Splits the whole text of path.txt at every "=", trimming nothing. Fewer than three fields: false.
bool le_dados_conexao(const QByteArray& conteudo, DadosConexao& dados);
// Reads path.txt of the given folder; false when it is missing, unreadable or has too few fields.
bool le_arquivo_conexao(const QString& pasta, DadosConexao& dados);
// Writes path.txt whole ("fonte=usuario=senha", no line end), readable by its owner only.
// Replaces the file atomically; on failure the old file is left as it was and erro says why.
bool grava_arquivo_conexao(const QString& pasta, const DadosConexao& dados, QString* erro = nullptr);
QString caminho_arquivo_conexao(const QString& pasta);
// The folder of the programs (where path.txt, relatorio/ and firebird/ live).
QString pasta_programas();
// Another folder in place of the programs' own (tests).
void define_pasta_programas(const QString& pasta);

// --- the connection ------------------------------------------------------------------------------
// Opens the process's one connection. A plain file path opens embedded: FIREBIRD and FIREBIRD_LOCK are
// pointed at the programs' Firebird folder and at the file's lock folder (pasta_lock_firebird), unless
// set. A path naming no file fails at once, with nothing created.
bool abre_conexao(const DadosConexao& dados, QString* erro = nullptr);
void fecha_conexao();
// What the process's connection was opened with (empty when it is closed): another connection to the same
// database, for work done away from the windows' thread.
DadosConexao dados_da_conexao();
bool conexao_aberta();
// Sets FIREBIRD/FIREBIRD_LOCK for an embedded data source (done by abre_conexao); false, with the
// description in erro, for a path that names no file, a file this user may not open or that is no database
// (SQLCODE_ARQUIVO_DO_BANCO) or a lock folder that cannot be used (SQLCODE_PASTA_DE_TRAVA): the text of
// those two is what the clerk is told. The lock folder is the one every process
// on the file uses (escolhe_pasta_de_trava, pasta_de_trava.h). pasta_criada gets the lock folder when this
// call made it; escolha, when given, keeps the choice held until it is dropped (after the attachment).
bool prepara_ambiente_firebird(const QString& fonte, QString* erro = nullptr, QString* pasta_criada = nullptr,
                               std::shared_ptr<EscolhaDaPastaDeTrava>* escolha = nullptr);
// Points FIREBIRD at the programs' Firebird folder (firebird/ beside them), unless it is set.
void aponta_configuracao_firebird();
// The version of the schema these programs work on: the one banco/velinor.sql makes.
int versao_do_banco_dos_programas();
// abre_conexao opens only a database of that version, read from its version row (one statement). An older
// one (the previous version has no such row) or a newer one is closed again, with the error code
// SQLCODE_VERSAO_DO_BANCO and a Portuguese text that is what the clerk is told (run banco/atualiza_banco.sh,
// or update the programs).
inline constexpr int SQLCODE_VERSAO_DO_BANCO = -99005;
// The database open is of this version, but the update left rows that break the schema's rules for the
// clerk to mend (its version row says it is not complete): the programs offer only the windows that mend
// them, until banco/atualiza_banco.sh, run again, finds none and completes it.
bool banco_por_concluir();
// The Portuguese texts of those cases, for the fonte (the data source) of path.txt.
QString mensagem_banco_anterior(const QString& fonte);
QString mensagem_banco_mais_novo(const QString& fonte, int versao);
// What a program says when it opens on such a database: the windows it offers (their captions; none: the
// program cannot be used until then).
QString mensagem_banco_por_concluir(const QStringList& janelas);

// The error description of a lock folder that cannot be used: its code is none of the database's; its text
// says in Portuguese what is true and what to do.
inline constexpr int SQLCODE_PASTA_DE_TRAVA = -99002;
// The error description of an embedded file this user may not open, or that is no database
// (motivo_de_nao_abrir, pasta_de_trava.h): its text is what the clerk is told.
inline constexpr int SQLCODE_ARQUIVO_DO_BANCO = -99004;

// Error description of a failed statement, in the form "SQLCODE=<code>:<database text>".
QString descricao_erro_banco(int sqlcode, const QString& texto);
// The SQLCODE of such a description, as written there ("-913" for an update conflict).
QString codigo_do_erro(const QString& descricao);

// Why a statement failed, in the terms a clerk is told, from its error description.
enum class MotivoFalha {
    Recusa,         // any other refusal of the database
    Concorrencia,   // another desktop holds or changed the same row (the wait for it ran out, update conflict)
    ForaDeAlcance,  // the connection is lost, the server or the database cannot be reached
    TextoLongo,     // a text longer than its column, a number too big for it
    MudouDesdeMostrado,  // a write over what a window showed found the row changed or removed since
    DiscoCheio,     // the disk holding the database (or the server's) has no room left: nothing was written
    CaractereDeControle,  // a text to be written holds a control character: refused before it was sent
};
MotivoFalha motivo_da_falha(const QString& descricao);
// The row was changed by a transaction that committed after this one began (an update conflict): the
// operation may run again in a new transaction, which sees that work. A wait for a row that another desktop
// still held when it ran out (the lock timeout) is none.
bool conflito_de_atualizacao(const QString& descricao);

// A text bound to a write holds a character that no stored text takes: a control character (a tab, U+0001:
// invisible in a box, it comes with a text pasted from another program) or a line break (a one-line box
// shows it as a blank). Such a write is refused before it is sent, nothing written, with a description of
// this code naming the text (the characters shown as <U+0009>). Line breaks at the end of a text, which
// only a paste leaves there (the copy of a spreadsheet's cell, a line copied whole), are dropped from the
// value bound instead. A text of a box of several lines (a remark) is bound as texto_de_varias_linhas(): it
// keeps its line breaks, every other control character refused the same way.
inline constexpr int SQLCODE_CARACTERE_DE_CONTROLE = -99003;
struct TextoDeVariasLinhas {
    QString texto;
};
QVariant texto_de_varias_linhas(const QString& texto);

// --- writes over what a window showed -----------------------------------------------------------------
// A write that follows what a window showed carries what was shown in its condition, so that a row another
// desktop changed or removed since is not written, and the check and the write are one statement: no read
// before it holds anything. The condition is the version the row had when the window read it (Firebird's
// rdb$record_version, read with the row: "select t.rdb$record_version as versao, ...", compared as
// "... where ncodigo = ? and rdb$record_version = ?"; every change of the row, by any desktop, gives it a
// new version), or, for a row the window showed absent, that it is still absent ("insert ... select ...
// where not exists (...)"). An insert that hangs on a row shown (an exemption of an enrollment) selects
// from that row with its version: "insert into t (...) select ... from r where r.ncodigo = ? and
// r.rdb$record_version = ?". A class's state, which a window shows and acts on, is compared as it was
// shown ("... where ncodigo = ? and csituacao = ?"). Every such write runs through
// executa_sobre_o_mostrado (or ComandoPreparado::executa_sobre_o_mostrado) and every window reports its
// refusal through grava_sobre_o_mostrado (nucleo/funcoes.h), so the clerk reads one message.
//
// The error description of such a write that found its row changed or removed: its code is none of the
// database's; its text is what happened, in the clerk's words (then, after a blank line, the engine's own
// text where the engine told it). motivo_da_falha() tells it as MudouDesdeMostrado.
inline constexpr int SQLCODE_MUDOU_DESDE_MOSTRADO = -99001;
// The system's own codes are told apart by their number alone (codigo_do_erro, motivo_da_falha): each is
// one failure.
static_assert([] {
    constexpr int codigos[] = {SQLCODE_MUDOU_DESDE_MOSTRADO, SQLCODE_PASTA_DE_TRAVA, SQLCODE_CARACTERE_DE_CONTROLE,
                               SQLCODE_ARQUIVO_DO_BANCO, SQLCODE_VERSAO_DO_BANCO};
    for (int a : codigos) {
        int vezes = 0;
        for (int b : codigos)
            vezes += a == b;
        if (vezes != 1)
            return false;
    }
    return true;
}());
// What is said when nothing more precise is known.
inline const char* const MUDOU_DESDE_MOSTRADO =
    "Outro computador alterou ou excluiu este registro depois que ele foi mostrado.";
QString descricao_mudou_desde_mostrado(const QString& o_que = MUDOU_DESDE_MOSTRADO);
// Ends a step of a transaction that found what the window showed changed or removed: sets erro_banco() to
// descricao_mudou_desde_mostrado(o_que) and returns false (the transaction rolls back). o_que names what
// happened, a sentence in the clerk's words ("Outro computador finalizou esta classe depois que ela foi
// mostrada.").
bool mudou_desde_mostrado(const QString& o_que = MUDOU_DESDE_MOSTRADO);
// Runs an INSERT, UPDATE or DELETE whose condition carries what the window showed. When it changes no row,
// or the row was changed by a transaction committed after this one began (update conflict), it fails as
// mudou_desde_mostrado(o_que) with nothing written; other failures as executa_comando.
bool executa_sobre_o_mostrado(const QString& sql, const QVariantList& valores = {},
                              const QString& o_que = MUDOU_DESDE_MOSTRADO);

// Every transaction that writes waits at most this many seconds (5 unless set; 1 to 32767) for a row another
// desktop holds: Firebird's lock timeout of the transaction. Then the statement that waited fails as a
// concurrency failure and the transaction rolls back, nothing written. A statement that waits for no row
// runs to its end however long it takes.
int espera_maxima_s();
void define_espera_maxima_s(int segundos);
// Test seam: while set, every statement the core prepares is handed to it first, as its text is sent
// (nullptr stops it).
void define_observador_comandos(std::function<void(const QString&)> observador);

// --- queries: every row read at once into memory ----------------------------------------------------
class Registros {
public:
    // Runs the query with its bound values: in the open transaction of transacao(), else as a read of its
    // own (a read with a lock, or a write that returns a row, in a transaction of its own). On failure the
    // rows are empty and erro() (and erro_banco(), comando_do_erro()) hold the description and the
    // statement; nothing is shown (the window reports).
    bool abre(const QString& sql, const QVariantList& valores = {});
    void fecha();
    int RecordCount() const { return int(linhas_.size()); }
    bool vazio() const { return linhas_.isEmpty(); }
    bool aberto() const { return aberto_; }
    // Field of a row by name (case-insensitive) or by column index.
    QVariant campo(int linha, const QString& nome) const;
    QVariant campo(int linha, int coluna) const;
    // Index of a column by name (case-insensitive); -1 when the query has no such column.
    int coluna(const QString& nome) const;
    int colunas() const { return int(nomes_.size()); }
    const QStringList& nomes() const { return nomes_; }
    const QVector<QVariantList>& linhas() const { return linhas_; }
    const QString& erro() const { return erro_; }

private:
    friend class ComandoPreparado;
    friend class ConsultaPreparada;
    // Runs q (preparing it first when asked) and reads its rows.
    bool le(QSqlQuery& q, const QString& sql, const QVariantList& valores, bool preparar);
    // A failed read: no rows, the description and the statement kept for the caller.
    bool falhou(const QString& descricao, const QString& sql);
    QStringList nomes_;
    QVector<QVariantList> linhas_;
    QString erro_;
    bool aberto_ = false;
};

inline Registros registros;
inline Registros registros2;

// Runs an INSERT, UPDATE or DELETE: in the open transaction of transacao(), else in a transaction of its own.
// On failure returns false and erro_banco() holds the description for trata_erro; nothing is shown here (the
// caller reports it). A row held by another desktop is waited for espera_maxima_s() at most.
bool executa_comando(const QString& sql, const QVariantList& valores = {});
// Description of the last failed statement ("SQLCODE=<code>:<text>").
QString erro_banco();
// The text of the last failed statement (for the details of the message that reports it).
QString comando_do_erro();
// Rows changed by the last statement of executa_comando.
int linhas_afetadas();
// First column of the first row of a query (a count, a generator value); invalid on failure (erro_banco()
// says why, nothing is shown).
QVariant valor_unico(const QString& sql, const QVariantList& valores = {});

// Runs several statements as one: all of them or none, in a transaction that writes, sees one snapshot of the
// data and waits espera_maxima_s() at most for a row another desktop holds. Every statement of the core run
// while it is open (executa_comando, Registros::abre, ComandoPreparado) runs in it; one transaction at a
// time. passos returns false to roll back. A connection lost before the transaction starts is opened again
// first.
bool transacao(const std::function<bool()>& passos);

struct PreparadoDireto;

// transacao(), by the name the windows that save with ComandoPreparado statements use.
bool transacao_preparada(const std::function<bool()>& passos);

// A statement prepared once, for as long as the window that runs it (the grade sheet saves every student
// with the same few statements), and run again with other values in transacao_preparada(); on its own,
// it runs in a transaction of its own. After the connection is opened again it is prepared again.
// Failures as those of Registros::abre and executa_comando: erro_banco() and comando_do_erro(), nothing
// shown, a row held by another desktop waited for espera_maxima_s() at most.
class ComandoPreparado {
public:
    explicit ComandoPreparado(QString sql = {});
    ~ComandoPreparado();
    ComandoPreparado(const ComandoPreparado&) = delete;
    ComandoPreparado& operator=(const ComandoPreparado&) = delete;
    void define(const QString& sql);
    const QString& sql() const { return sql_; }
    // A query: its rows into r, as r.abre(sql(), valores) would read them.
    bool abre(Registros& r, const QVariantList& valores = {});
    // An INSERT, UPDATE or DELETE.
    bool executa(const QVariantList& valores = {});
    // A write whose condition carries what a window showed, as executa_sobre_o_mostrado().
    bool executa_sobre_o_mostrado(const QVariantList& valores = {}, const QString& o_que = MUDOU_DESDE_MOSTRADO);

private:
    bool roda(const QVariantList& valores, QVector<QVariantList>* linhas);
    QString sql_;
    std::unique_ptr<PreparadoDireto> p_;
};


// A query whose rows are read a part at a time, as a list needs them (a list of every student shows its
// first rows at once and reads on as the clerk scrolls). It reads in a read-only transaction of committed
// data that the connection keeps open for such queries: an open cursor holds nothing back on the server
// and costs nothing to keep or to end. A cursor broken by a lost connection, or left behind when the
// connection was opened again, ends where it is: the rows read stay, no more come, erro() says why.
class CursorLeitura {
public:
    CursorLeitura();
    ~CursorLeitura();
    CursorLeitura(const CursorLeitura&) = delete;
    CursorLeitura& operator=(const CursorLeitura&) = delete;
    // Runs the query with its bound values, closing first a cursor left open (the statement stays
    // prepared while its text is the same). A connection found lost is opened again, outside a
    // transaction, and the query run once more. On failure erro() holds the description (kept with the
    // statement for the reporter); nothing is shown.
    bool abre(const QString& sql, const QVariantList& valores = {});
    // Appends at most maximo more rows (every row left when maximo < 0) to linhas and returns how many.
    // At the end of the rows, or on a failure (erro()), the cursor closes.
    int le(QVector<QVariantList>& linhas, int maximo = -1);
    bool aberto() const { return aberto_; }  // rows may be left
    void fecha();
    const QStringList& nomes() const;
    const QString& erro() const { return erro_; }

private:
    bool abre_uma_vez(const QString& sql, const QVariantList& valores);
    bool falha(const QString& descricao);
    QString sql_;
    std::unique_ptr<PreparadoDireto> p_;
    QString erro_;
    bool aberto_ = false;
};

// A query kept prepared for as long as the window that reads with it (the grade sheet reads the same
// few queries for every student): a CursorLeitura read whole at each run, so each run sees what was
// committed before it, but not what an open transacao() has written. After the connection is opened
// again it is prepared again. Rows, names and failures as Registros::abre.
class ConsultaPreparada {
public:
    explicit ConsultaPreparada(QString sql);
    ~ConsultaPreparada();
    ConsultaPreparada(const ConsultaPreparada&) = delete;
    ConsultaPreparada& operator=(const ConsultaPreparada&) = delete;
    const QString& sql() const { return sql_; }
    bool abre(Registros& r, const QVariantList& valores = {});

private:
    QString sql_;
    CursorLeitura cursor_;
};

// The way the database reads a query (as isql's "set plan" shows it: an index walk in order, a sort of a
// natural scan...); empty when it cannot be prepared. For the tests and benches of the lists.
QString plano_do_comando(const QString& sql);

// A connection found lost (the server restarted, the network dropped) is opened again with the data it
// was opened with, at the next statement outside a transaction; false when the database is still out of
// reach.
bool reconecta();
