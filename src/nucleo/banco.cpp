#include "banco.h"
#include "contagem_aparte.h"
#include "pasta_de_trava.h"
#include <type_traits>
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QSqlResult>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <optional>

#include <ibase.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace {
const char* NOME_CONEXAO = "conexao";
QString ultimo_erro;
QString ultimo_comando;
int afetadas = 0;
DadosConexao dados_abertos;      // what the connection was opened with, to open it again
// How long a transaction that writes waits for a row another desktop holds, in seconds: Firebird's lock
// timeout of the transaction. Nothing else of a statement is bounded.
int espera_s = 5;
// Heads the description of a write whose wait for a held row ran out.
const char* const ESPERA_ESGOTADA = "lock time-out on wait transaction";

QSqlDatabase conexao() { return QSqlDatabase::database(NOME_CONEXAO, false); }

// A statement that can wait for a row: anything but a plain read.
bool pode_esperar(const QString& sql)
{
    const QString s = sql.simplified().toLower();
    return !s.startsWith("select") || s.contains(" with lock");
}

QString descreve(const QSqlError& e)
{
    bool ok = false;
    int codigo = e.nativeErrorCode().toInt(&ok);
    QString texto = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return descricao_erro_banco(ok ? codigo : 0, texto);
}

bool fora_de_alcance(const QString& descricao) { return motivo_da_falha(descricao) == MotivoFalha::ForaDeAlcance; }

// A statement that runs in a transaction of transacao(): every statement while one is open, and a statement
// that can wait for a row (a write, a read with a lock) on its own, in a transaction for it alone.
bool na_transacao_de_escrita(const QString& sql);

std::function<void(const QString&)> observador_comandos;
void observa(const QString& sql)
{
    if (observador_comandos)
        observador_comandos(sql);
}

// Bumped at every opening and closing of the connection: what was prepared on an earlier one is dropped.
quint64 geracao_conexao = 0;
void encerra_leitura();

// A transaction of transacao() or transacao_preparada() is open: a lost connection is not opened again
// in the middle of it.
bool transacao_aberta = false;
// Marks a transaction open while it lives.
struct TransacaoAberta {
    TransacaoAberta() { transacao_aberta = true; }
    ~TransacaoAberta() { transacao_aberta = false; }
};

// Description of a connection that is not open (closed after a reconnection failed).
QString sem_conexao() { return descricao_erro_banco(-902, "connection is not open"); }

// False, with the description of a text too long for its column, when a text value would not fit in the
// buffer of its parameter: the driver would cut it there, inside a character or to a shorter text that the
// database takes.
bool textos_cabem(QSqlQuery& q, const QVariantList& valores, QString& erro);

// The values a statement binds: a text of several lines as its text. For a statement that writes, a text of
// one line loses the line breaks at its end; a text still holding a character that no stored text takes (a
// control character, a line break, the line break of a text of several lines excepted) refuses the whole
// statement: nothing is returned and erro describes the text (SQLCODE_CARACTERE_DE_CONTROLE).
std::optional<QVariantList> valores_a_ligar(const QString& sql, const QVariantList& valores, QString& erro)
{
    const bool grava = pode_esperar(sql);  // a read stores nothing
    QVariantList ligados;
    ligados.reserve(valores.size());
    for (const QVariant& v : valores) {
        const bool varias_linhas = v.metaType() == QMetaType::fromType<TextoDeVariasLinhas>();
        if (!varias_linhas && (v.typeId() != QMetaType::QString || !grava)) {
            ligados << v;
            continue;
        }
        QString texto = varias_linhas ? v.value<TextoDeVariasLinhas>().texto : v.toString();
        if (texto.isNull()) {  // NULL stays NULL (and nothing below may touch it: a null text written to is empty)
            ligados << QVariant(QString());
            continue;
        }
        const auto proibido = [varias_linhas](QChar c) {
            if (c == '\n')
                return !varias_linhas;
            return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        };
        while (grava && !varias_linhas && (texto.endsWith('\n') || texto.endsWith('\r')))
            texto.chop(1);
        if (grava && std::any_of(texto.cbegin(), texto.cend(), proibido)) {
            QString visivel;
            for (QChar c : texto)
                visivel += proibido(c) ? QString("<U+%1>").arg(c.unicode(), 4, 16, QChar('0')).toUpper() : QString(c);
            erro = descricao_erro_banco(SQLCODE_CARACTERE_DE_CONTROLE, "\"" + visivel + "\"");
            return std::nullopt;
        }
        ligados << texto;
    }
    return ligados;
}

// Binds the values (preparing the statement first when asked) and runs it; erro gets the description of a
// failure. It runs in the driver's own transaction, so only plain reads come here: a statement that writes,
// or reads with a lock, runs in a transaction of transacao() (its wait for a row held elsewhere is bounded
// there). A connection found lost is opened again and the statement run once more when that cannot write
// twice: outside a transaction, for a statement prepared here.
bool roda(QSqlQuery& q, const QString& sql, const QVariantList& valores_dados, bool preparar, QString& erro)
{
    const auto ligados = valores_a_ligar(sql, valores_dados, erro);
    if (!ligados)
        return false;
    const QVariantList& valores = *ligados;
    if (!conexao().isOpen() && !transacao_aberta && reconecta() && preparar) {
        const bool so_avancar = q.isForwardOnly();
        q = QSqlQuery(conexao());
        q.setForwardOnly(so_avancar);
    }
    for (int tentativa = 0;; ++tentativa) {
        if (!conexao().isOpen()) {
            erro = sem_conexao();
            return false;
        }
        if (preparar)
            observa(sql);
        bool pronto = !preparar || q.prepare(sql);
        if (pronto && !textos_cabem(q, valores, erro))
            return false;
        if (pronto) {
            for (const QVariant& v : valores)
                q.addBindValue(v);
            if (q.exec())
                return true;
        }
        erro = descreve(q.lastError());
        const bool pode_repetir = preparar && (!pronto || !pode_esperar(sql));
        if (tentativa > 0 || transacao_aberta || !pode_repetir || !fora_de_alcance(erro))
            return false;
        if (!reconecta()) {
            erro = sem_conexao();
            return false;
        }
        const bool so_avancar = q.isForwardOnly();
        q = QSqlQuery(conexao());
        q.setForwardOnly(so_avancar);
    }
}
}

// --- the connection file -----------------------------------------------------------------------

bool le_dados_conexao(const QByteArray& conteudo, DadosConexao& dados)
{
    // 8-bit text in the desktop's code page; Latin-1 keeps every byte as one character.
    const QStringList campos = QString::fromLatin1(conteudo).split('=');
    if (campos.size() < 3)
        return false;
    dados.fonte = campos[0];
    dados.usuario = campos[1];
    dados.senha = campos[2];
    return true;
}

namespace {
QString outra_pasta;
}

QString pasta_programas() { return outra_pasta.isEmpty() ? QCoreApplication::applicationDirPath() : outra_pasta; }
void define_pasta_programas(const QString& pasta) { outra_pasta = pasta; }
QString caminho_arquivo_conexao(const QString& pasta) { return QDir(pasta).filePath("path.txt"); }

bool le_arquivo_conexao(const QString& pasta, DadosConexao& dados)
{
    QFile f(caminho_arquivo_conexao(pasta));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The file holds three short fields; anything beyond a few kilobytes is not a connection file.
    const QByteArray conteudo = f.read(64 * 1024);
    return le_dados_conexao(conteudo, dados);
}

bool grava_arquivo_conexao(const QString& pasta, const DadosConexao& dados, QString* erro)
{
    QSaveFile f(caminho_arquivo_conexao(pasta));
    if (!f.open(QIODevice::WriteOnly)) {
        if (erro) *erro = f.errorString();
        return false;
    }
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray texto = (dados.fonte + "=" + dados.usuario + "=" + dados.senha).toLatin1();
    if (f.write(texto) != texto.size() || !f.commit()) {
        if (erro) *erro = f.errorString();
        return false;
    }
    QFile::setPermissions(caminho_arquivo_conexao(pasta), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// --- the connection ------------------------------------------------------------------------------

static bool fonte_embutida(const QString& fonte)
{
    // "host:/path" or "host/port:/path" reach a server; "/path" (or "C:\path") is a plain file.
    const int dois_pontos = fonte.indexOf(':');
    if (dois_pontos <= 0)
        return true;
    return dois_pontos == 1 && fonte.size() > 2 && (fonte[2] == '\\' || fonte[2] == '/');
}

void aponta_configuracao_firebird()
{
    if (qEnvironmentVariableIsEmpty("FIREBIRD")) {
        const QString conf = QDir(pasta_programas()).filePath("firebird");
        if (QFileInfo::exists(conf + "/firebird.conf"))
            qputenv("FIREBIRD", QFile::encodeName(conf));
    }
}

bool prepara_ambiente_firebird(const QString& fonte, QString* erro, QString* pasta_criada,
                               std::shared_ptr<EscolhaDaPastaDeTrava>* escolha)
{
    if (!fonte_embutida(fonte))
        return true;
    // A file this user may not open, or that is no database, is refused in the clerk's words, not the
    // engine's.
    const QString motivo = motivo_de_nao_abrir(fonte);
    if (!motivo.isEmpty()) {
        if (erro)
            *erro = descricao_erro_banco(SQLCODE_ARQUIVO_DO_BANCO, motivo);
        return false;
    }
    // A name that is no file is not handed to the engine: it would make its lock files for nothing, in a
    // folder that every later connection of the process keeps (the engine reads FIREBIRD_LOCK once).
    if (!QFileInfo(fonte).isFile()) {
        if (erro)
            *erro = descricao_erro_banco(-902, "I/O error for file \"" + fonte + "\": no such database file");
        return false;
    }
    aponta_configuracao_firebird();
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const PastaDeTrava pasta = escolhe_pasta_de_trava(fonte);
        if (pasta.pasta.isEmpty()) {
            if (erro)
                *erro = descricao_erro_banco(SQLCODE_PASTA_DE_TRAVA, pasta.mensagem);
            return false;
        }
        if (pasta.criada && pasta_criada)
            *pasta_criada = pasta.pasta;
        if (escolha)
            *escolha = pasta.trava;
        qputenv("FIREBIRD_LOCK", QFile::encodeName(pasta.pasta));
    }
    return true;
}

// Qt hands the database client the file name, the user and the password as UTF-8 whatever the locale,
// while the client reads them, and writes its messages, in the character set of the process's LC_CTYPE:
// in the POSIX locale (ASCII) a folder or password with accents does not open ("Cannot transliterate")
// and a message loses its accents. The character type is set to UTF-8 before every connection, so that
// both sides agree in any locale.
static void caracteres_do_cliente_em_utf8() { std::setlocale(LC_CTYPE, "C.UTF-8"); }

#ifndef VELINOR_VERSAO_DO_BANCO
#error "VELINOR_VERSAO_DO_BANCO: the build reads it from banco/velinor.sql"
#endif
int versao_do_banco_dos_programas() { return VELINOR_VERSAO_DO_BANCO; }

namespace {
bool por_concluir = false;
}

bool banco_por_concluir() { return por_concluir; }

QString mensagem_banco_anterior(const QString& fonte)
{
    return "O banco de dados " + fonte +
           " é de uma versão anterior do Velinor e precisa ser atualizado antes de ser usado por estes "
           "programas.\n\nFeche todos os programas do Velinor e execute o script banco/atualiza_banco.sh com "
           "este banco de dados (o arquivo atualiza_banco.sh fica na pasta banco do Velinor); depois abra o "
           "programa de novo. Nada foi alterado.";
}

QString mensagem_banco_mais_novo(const QString& fonte, int versao)
{
    return "O banco de dados " + fonte + " é de uma versão mais nova do Velinor (versão " +
           QString::number(versao) + " do banco; estes programas usam a versão " +
           QString::number(versao_do_banco_dos_programas()) +
           ").\n\nAtualize os programas do Velinor deste computador antes de usá-lo. Nada foi alterado.";
}

QString mensagem_banco_por_concluir(const QStringList& janelas)
{
    return "A atualização do banco de dados ainda não foi concluída: há registros gravados antes das regras do "
           "banco que as quebram, e o script banco/atualiza_banco.sh listou cada um com a janela que o "
           "corrige.\n\n" +
           (janelas.isEmpty() ? QString("Até que sejam corrigidos, este programa não pode ser usado.")
                              : "Até que sejam corrigidos, este programa abre só as janelas que os corrigem: " +
                                    janelas.join(", ") + ".") +
           "\n\nDepois de corrigi-los, feche os programas do Velinor e execute banco/atualiza_banco.sh de novo.";
}

// The start's one read of the database: its version row, which also shows that the user may read the
// schema's tables (the embedded engine opens the file under any user name). A database without that
// table is one of the previous version when it has the settings row every version has; anything else
// that cannot be read is reported as the read's own failure.
static bool confere_versao_do_banco(const QString& fonte, QString* erro)
{
    por_concluir = false;
    int versao = 0;
    bool completa = true;
    Registros r;
    if (r.abre("select nversao, ncompleta from versao_banco where ncodigo = 1")) {
        // without its row it is older than any version: the update writes the row
        if (!r.vazio()) {
            versao = r.campo(0, 0).toInt();
            completa = r.campo(0, 1).toInt() != 0;
        }
    } else {
        const QString falha = r.erro();
        Registros sistema;
        if (codigo_do_erro(falha) != "-204" || !sistema.abre("select first 1 ncodigo from sistema")) {
            if (erro)
                *erro = falha;
            return false;
        }
    }
    if (versao != versao_do_banco_dos_programas()) {
        if (erro)
            *erro = descricao_erro_banco(SQLCODE_VERSAO_DO_BANCO,
                                         versao < versao_do_banco_dos_programas()
                                             ? mensagem_banco_anterior(fonte)
                                             : mensagem_banco_mais_novo(fonte, versao));
        return false;
    }
    por_concluir = !completa;
    return true;
}

bool abre_conexao(const DadosConexao& dados, QString* erro)
{
    caracteres_do_cliente_em_utf8();
    QString pasta_lock_criada;
    // Held until the engine has attached: another process choosing the file's lock folder meanwhile
    // waits, then sees this one holding the file.
    std::shared_ptr<EscolhaDaPastaDeTrava> escolha;
    if (!prepara_ambiente_firebird(dados.fonte, erro, &pasta_lock_criada, &escolha))
        return false;
    if (QSqlDatabase::contains(NOME_CONEXAO))
        fecha_conexao();
    QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", NOME_CONEXAO);
    db.setDatabaseName(dados.fonte);
    db.setUserName(dados.usuario);
    db.setPassword(dados.senha);
    db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
    if (!db.open()) {
        if (erro) *erro = descreve(db.lastError());
        // A file that is no database leaves nothing behind: the lock folder made for it by this call (no
        // other process had one for the file) goes.
        if (!pasta_lock_criada.isEmpty()) {
            QDir(pasta_lock_criada).removeRecursively();
            qunsetenv("FIREBIRD_LOCK");
        }
        return false;
    }
    ++geracao_conexao;
    dados_abertos = dados;
    if (!confere_versao_do_banco(dados.fonte, erro)) {
        db = QSqlDatabase();  // no handle of the connection left while it is removed
        fecha_conexao();
        return false;
    }
    return true;
}

bool reconecta()
{
    if (dados_abertos.fonte.isEmpty())
        return false;
    QSqlDatabase db = conexao();
    if (!db.isValid())
        return abre_conexao(DadosConexao(dados_abertos));
    encerra_leitura();
    if (db.isOpen())
        db.close();
    ++geracao_conexao;  // what was prepared on the lost connection is dropped
    return db.open();
}

DadosConexao dados_da_conexao() { return dados_abertos; }

void fecha_conexao()
{
    encerra_contagens();  // no count of a list left running on the database being left
    encerra_leitura();  // the database is left only with no transaction open
    ++geracao_conexao;
    dados_abertos = {};  // closed on purpose: not opened again by itself
    registros.fecha();
    registros2.fecha();
    {
        QSqlDatabase db = conexao();
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(NOME_CONEXAO);
}

bool conexao_aberta() { return conexao().isOpen(); }

QString descricao_erro_banco(int sqlcode, const QString& texto)
{
    return QString("SQLCODE=%1:%2").arg(sqlcode).arg(texto);
}

QVariant texto_de_varias_linhas(const QString& texto) { return QVariant::fromValue(TextoDeVariasLinhas{texto}); }

QString codigo_do_erro(const QString& descricao) { return descricao.section('=', 1).section(':', 0, 0); }

MotivoFalha motivo_da_falha(const QString& descricao)
{
    const QString codigo = codigo_do_erro(descricao);
    const QString texto = descricao.section(':', 1).toLower();
    if (codigo == QString::number(SQLCODE_MUDOU_DESDE_MOSTRADO))
        return MotivoFalha::MudouDesdeMostrado;
    if (codigo == QString::number(SQLCODE_CARACTERE_DE_CONTROLE))
        return MotivoFalha::CaractereDeControle;
    // The engine's write failed for want of room: an I/O error (-902, as for a lost connection) that
    // carries the system's reason.
    if (texto.contains("no space left on device") || texto.contains("disk full") ||
        texto.contains("disk quota exceeded"))
        return MotivoFalha::DiscoCheio;
    if (codigo == "-913" || texto.contains("lock conflict") || texto.contains("lock time-out") ||
        texto.contains("operation was cancelled") ||
        texto.contains("deadlock") || texto.contains("update conflicts"))
        return MotivoFalha::Concorrencia;
    if (codigo == "-902" || texto.contains("shutdown") || texto.contains("connection") ||
        texto.contains("network") || texto.contains("not connected") || texto.contains("no connection") ||
        texto.contains("database not open"))
        return MotivoFalha::ForaDeAlcance;
    // "arithmetic exception, numeric overflow, or string truncation" heads a division by zero too: only
    // its detail tells a value too long for its column.
    if (texto.contains("string right truncation") || texto.contains("numeric value is out of range"))
        return MotivoFalha::TextoLongo;
    return MotivoFalha::Recusa;
}

bool conflito_de_atualizacao(const QString& descricao)
{
    const QString texto = descricao.section(':', 1).toLower();
    return texto.contains("update conflicts") && !texto.contains("lock time-out");
}

QString descricao_mudou_desde_mostrado(const QString& o_que)
{
    return descricao_erro_banco(SQLCODE_MUDOU_DESDE_MOSTRADO, o_que.isEmpty() ? QString(MUDOU_DESDE_MOSTRADO) : o_que);
}

bool mudou_desde_mostrado(const QString& o_que)
{
    ultimo_erro = descricao_mudou_desde_mostrado(o_que);
    return false;
}

namespace {
// The outcome of a write over what a window showed, from whether it ran and the rows it changed.
bool sobre_o_mostrado(bool rodou, const QString& sql, const QString& o_que)
{
    if (rodou && afetadas > 0)
        return true;
    // An update conflict: the row was changed by a transaction committed after this one began; this one
    // still saw the version shown, so the condition matched. A wait for the row that ran out is no change.
    const QString motor = rodou ? QString() : ultimo_erro.section(':', 1);
    if (!rodou && !conflito_de_atualizacao(ultimo_erro))
        return false;
    ultimo_comando = sql;
    mudou_desde_mostrado(o_que);
    if (!motor.isEmpty())
        ultimo_erro += "\n\n" + motor;  // the engine's own text, for the details
    return false;
}
}  // namespace

bool executa_sobre_o_mostrado(const QString& sql, const QVariantList& valores, const QString& o_que)
{
    return sobre_o_mostrado(executa_comando(sql, valores), sql, o_que);
}

int espera_maxima_s() { return espera_s; }
void define_espera_maxima_s(int segundos) { espera_s = std::clamp(segundos, 1, 32767); }
void define_observador_comandos(std::function<void(const QString&)> observador)
{
    observador_comandos = std::move(observador);
}

// --- statements ------------------------------------------------------------------------------------

bool Registros::abre(const QString& sql, const QVariantList& valores)
{
    if (na_transacao_de_escrita(sql)) {
        ComandoPreparado c(sql);
        return c.abre(*this, valores);
    }
    QSqlQuery q(conexao());
    q.setForwardOnly(true);
    return le(q, sql, valores, true);
}

bool Registros::le(QSqlQuery& q, const QString& sql, const QVariantList& valores, bool preparar)
{
    fecha();
    QString erro;
    if (!roda(q, sql, valores, preparar, erro))
        return falhou(erro, sql);
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        nomes_ << r.fieldName(i);
    const int n = r.count();
    // An INSERT ... RETURNING gives one row; the driver would hand it back for ever.
    const QString inicio = sql.trimmed().section(' ', 0, 0).toLower();
    const bool uma_linha = !q.isSelect() || inicio == "insert" || inicio == "update" || inicio == "delete" ||
                           inicio == "execute";
    while (q.next()) {
        QVariantList linha;
        linha.reserve(n);
        for (int i = 0; i < n; ++i)
            linha << q.value(i);
        linhas_ << std::move(linha);
        if (uma_linha)
            break;
    }
    if (q.lastError().isValid())  // failed while the rows were read
        return falhou(descreve(q.lastError()), sql);
    aberto_ = true;
    return true;
}

bool Registros::falhou(const QString& descricao, const QString& sql)
{
    fecha();
    erro_ = descricao;
    ultimo_erro = erro_;
    ultimo_comando = sql;
    return false;
}

void Registros::fecha()
{
    nomes_.clear();
    linhas_.clear();
    erro_.clear();
    aberto_ = false;
}

QVariant Registros::campo(int linha, const QString& nome) const
{
    const int c = coluna(nome);
    return c >= 0 ? campo(linha, c) : QVariant();
}

int Registros::coluna(const QString& nome) const
{
    const int c = int(nomes_.indexOf(nome, 0));
    if (c >= 0)
        return c;
    for (int i = 0; i < nomes_.size(); ++i)
        if (nomes_[i].compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Registros::campo(int linha, int coluna) const
{
    if (linha < 0 || linha >= linhas_.size() || coluna < 0 || coluna >= linhas_[linha].size())
        return {};
    return linhas_[linha][coluna];
}

namespace {
bool executa_em(QSqlQuery& q, const QString& sql, const QVariantList& valores, bool preparar)
{
    QString erro;
    afetadas = 0;
    if (!roda(q, sql, valores, preparar, erro)) {
        ultimo_erro = erro;
        ultimo_comando = sql;
        return false;
    }
    afetadas = q.numRowsAffected();
    return true;
}
}

bool executa_comando(const QString& sql, const QVariantList& valores)
{
    if (na_transacao_de_escrita(sql)) {
        ComandoPreparado c(sql);
        return c.executa(valores);
    }
    QSqlQuery q(conexao());
    return executa_em(q, sql, valores, true);
}

QString erro_banco() { return ultimo_erro; }
QString comando_do_erro() { return ultimo_comando; }
int linhas_afetadas() { return afetadas; }

QVariant valor_unico(const QString& sql, const QVariantList& valores)
{
    Registros r;
    if (!r.abre(sql, valores) || r.vazio())
        return {};
    return r.campo(0, 0);
}

bool transacao(const std::function<bool()>& passos) { return transacao_preparada(passos); }

// --- queries kept prepared, read in the connection's read-only transaction ---------------------------

namespace {
isc_tr_handle propria = 0;  // the open transacao(); 0 when none is open
isc_tr_handle leitura = 0;        // read only, read committed: started once, costs nothing to keep
quint64 leitura_geracao = 0;

isc_db_handle handle_banco()
{
    QSqlDatabase db = conexao();
    if (!db.isOpen() || !db.driver())
        return 0;
    const QVariant v = db.driver()->handle();
    return v.isValid() && v.constData() ? *static_cast<const isc_db_handle*>(v.constData()) : 0;
}

QString texto_do_status(const ISC_STATUS* status)
{
    QString texto;
    char parte[512];
    const ISC_STATUS* p = status;
    while (fb_interpret(parte, sizeof parte, &p)) {
        if (!texto.isEmpty())
            texto += " - ";
        texto += QString::fromUtf8(parte);
    }
    return texto;
}

// The description of a failure the client interface reported in status, as descreve gives the driver's.
QString descricao_do_status(const ISC_STATUS* status)
{
    return descricao_erro_banco(int(isc_sqlcode(status)), texto_do_status(status));
}

bool inicia_leitura(ISC_STATUS* status)
{
    if (leitura && leitura_geracao == geracao_conexao)
        return true;
    leitura = 0;
    isc_db_handle db = handle_banco();
    static char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                         isc_tpb_nowait};
    if (isc_start_transaction(status, &leitura, 1, &db, short(sizeof tpb), tpb)) {
        leitura = 0;
        return false;
    }
    leitura_geracao = geracao_conexao;
    return true;
}

void encerra_leitura()
{
    if (leitura && leitura_geracao == geracao_conexao) {
        ISC_STATUS_ARRAY status;
        isc_commit_transaction(status, &leitura);
    }
    leitura = 0;
}

XSQLDA* novo_descritor(int n)
{
    auto* d = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(std::max(n, 1))));
    d->version = SQLDA_VERSION1;
    d->sqln = short(std::max(n, 1));
    return d;
}

const QDate BASE_DATAS(1858, 11, 17);

// The description of a text of the given bytes bound to a parameter that holds fewer, as the database
// describes a text longer than its column.
QString texto_longo_demais(int cabem, int bytes)
{
    return descricao_erro_banco(-802, QString("arithmetic exception, numeric overflow, or string truncation - "
                                              "string right truncation - expected length %1 bytes, actual %2")
                                          .arg(cabem)
                                          .arg(bytes));
}

// The byte length of each parameter of the driver's statement behind q that takes text (-1 for the others).
QVector<int> tamanhos_dos_textos(QSqlQuery& q)
{
    QVector<int> tamanhos;
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    if (!h.isValid() || h.metaType() != QMetaType::fromType<isc_stmt_handle>())
        return tamanhos;
    isc_stmt_handle stmt = *static_cast<const isc_stmt_handle*>(h.constData());
    ISC_STATUS_ARRAY status{};
    XSQLDA* d = novo_descritor(1);
    bool descrito = !isc_dsql_describe_bind(status, &stmt, SQL_DIALECT_V6, d);
    if (descrito && d->sqld > d->sqln) {
        const int n = d->sqld;
        std::free(d);
        d = novo_descritor(n);
        descrito = !isc_dsql_describe_bind(status, &stmt, SQL_DIALECT_V6, d);
    }
    if (descrito)
        for (int i = 0; i < std::min<int>(d->sqld, d->sqln); ++i) {
            const int tipo = d->sqlvar[i].sqltype & ~1;
            tamanhos << (tipo == SQL_VARYING || tipo == SQL_TEXT ? d->sqlvar[i].sqllen : -1);
        }
    std::free(d);
    return tamanhos;
}

bool textos_cabem(QSqlQuery& q, const QVariantList& valores, QString& erro)
{
    const auto texto = [](const QVariant& v) { return v.typeId() == QMetaType::QString && !v.toString().isEmpty(); };
    if (std::none_of(valores.begin(), valores.end(), texto))
        return true;
    const QVector<int> tamanhos = tamanhos_dos_textos(q);
    for (int i = 0; i < std::min(valores.size(), tamanhos.size()); ++i) {
        if (tamanhos[i] < 0 || valores[i].typeId() != QMetaType::QString)
            continue;
        const int bytes = int(valores[i].toString().toUtf8().size());
        if (bytes > tamanhos[i]) {
            erro = texto_longo_demais(tamanhos[i], bytes);
            return false;
        }
    }
    return true;
}
}

// A statement prepared through Firebird's client interface rather than Qt's driver, so that it outlives a
// transaction: its descriptors, the buffers they point into, its column names. The reads of CursorLeitura
// and ConsultaPreparada and the statements of ComandoPreparado.
struct PreparadoDireto {
    isc_stmt_handle stmt = 0;
    quint64 geracao = 0;
    XSQLDA* entrada = nullptr;
    XSQLDA* saida = nullptr;
    QVector<QByteArray> dados;  // the buffers the descriptors point into
    QVector<short> indicadores;
    QStringList nomes;
    QString texto;  // the statement prepared
    bool cursor = true;         // a select, whose rows are fetched; else run with its one output row
    bool linha_pronta = false;  // that output row, not yet handed out

    ~PreparadoDireto()
    {
        if (stmt && geracao == geracao_conexao) {
            ISC_STATUS_ARRAY status;
            isc_dsql_free_statement(status, &stmt, DSQL_drop);
        }
        std::free(entrada);
        std::free(saida);
    }

    // Points every variable of a descriptor at a buffer of its size and at a null indicator.
    void aloca(XSQLDA* d, int primeiro_indicador)
    {
        for (int i = 0; i < d->sqld; ++i) {
            XSQLVAR& v = d->sqlvar[i];
            const int tipo = v.sqltype & ~1;
            dados.append(QByteArray(v.sqllen + (tipo == SQL_VARYING ? 2 : 0), '\0'));
            v.sqldata = dados.last().data();
            v.sqlind = &indicadores[primeiro_indicador + i];
        }
    }

    bool prepara(const QString& sql, ISC_STATUS* status)
    {
        texto = sql;
        observa(sql);
        if (!inicia_leitura(status))
            return false;
        geracao = geracao_conexao;
        return prepara_em(handle_banco(), leitura, sql, status);
    }

    // Prepared on the connection db in the transaction tr (the process's connection, or one of a thread).
    bool prepara_em(isc_db_handle db, isc_tr_handle tr, const QString& sql, ISC_STATUS* status)
    {
        if (isc_dsql_allocate_statement(status, &db, &stmt))
            return false;
        saida = novo_descritor(1);
        const QByteArray texto = sql.toUtf8();
        if (isc_dsql_prepare(status, &tr, &stmt, 0, texto.constData(), SQL_DIALECT_V6, saida))
            return false;
        // A descriptor of one variable tells how many there are: described again in one that holds them.
        const auto amplia = [&](XSQLDA*& d, auto descreve) {
            if (d->sqld <= d->sqln)
                return true;
            const int n = d->sqld;
            std::free(d);
            d = novo_descritor(n);
            return !descreve(status, &stmt, SQL_DIALECT_V6, d);
        };
        if (!amplia(saida, isc_dsql_describe))
            return false;
        entrada = novo_descritor(1);
        if (isc_dsql_describe_bind(status, &stmt, SQL_DIALECT_V6, entrada) || !amplia(entrada, isc_dsql_describe_bind))
            return false;
        dados.reserve(saida->sqld + entrada->sqld);  // the buffers must not move once pointed at
        indicadores.resize(saida->sqld + entrada->sqld);
        aloca(saida, 0);
        aloca(entrada, saida->sqld);
        for (int i = 0; i < saida->sqld; ++i)
            nomes << QString::fromUtf8(saida->sqlvar[i].aliasname, saida->sqlvar[i].aliasname_length);
        char pedido[] = {isc_info_sql_stmt_type};
        char resposta[16]{};
        if (isc_dsql_sql_info(status, &stmt, short(sizeof pedido), pedido, short(sizeof resposta), resposta))
            return false;
        if (resposta[0] == isc_info_sql_stmt_type) {
            const int tipo = int(isc_vax_integer(resposta + 3, short(isc_vax_integer(resposta + 1, 2))));
            cursor = tipo == isc_info_sql_stmt_select || tipo == isc_info_sql_stmt_select_for_upd;
        }
        return true;
    }

    // A value bound as NULL, as the driver of the other statements binds it: no value, or a null text or
    // date.
    static bool nulo(const QVariant& x)
    {
        switch (x.typeId()) {
        case QMetaType::QString: return x.toString().isNull();
        case QMetaType::QByteArray: return x.toByteArray().isNull();
        case QMetaType::QDate: return x.toDate().isNull();
        case QMetaType::QTime: return x.toTime().isNull();
        case QMetaType::QDateTime: return x.toDateTime().isNull();
        default: return x.isNull();
        }
    }

    // The values bound to the parameters; false, with the description of the failure, for a value of a kind
    // not handled or a text too long for its parameter.
    bool liga(const QVariantList& valores, QString& erro)
    {
        if (valores.size() != entrada->sqld) {
            erro = descricao_erro_banco(0, QString("%1 valores para %2 parâmetros").arg(valores.size()).arg(entrada->sqld));
            return false;
        }
        for (int i = 0; i < entrada->sqld; ++i) {
            XSQLVAR& v = entrada->sqlvar[i];
            const QVariant& x = valores[i];
            v.sqltype |= 1;
            *v.sqlind = nulo(x) ? -1 : 0;
            if (nulo(x))
                continue;
            // A whole number of a column with decimals (numeric(5,2)) is stored scaled.
            const auto inteiro = [&] {
                return v.sqlscale < 0 ? qint64(std::llround(x.toDouble() * std::pow(10.0, -v.sqlscale))) : x.toLongLong();
            };
            switch (v.sqltype & ~1) {
            case SQL_SHORT: *reinterpret_cast<short*>(v.sqldata) = short(inteiro()); break;
            case SQL_LONG: *reinterpret_cast<ISC_LONG*>(v.sqldata) = ISC_LONG(inteiro()); break;
            case SQL_INT64: *reinterpret_cast<ISC_INT64*>(v.sqldata) = inteiro(); break;
            case SQL_DOUBLE: *reinterpret_cast<double*>(v.sqldata) = x.toDouble(); break;
            case SQL_FLOAT: *reinterpret_cast<float*>(v.sqldata) = float(x.toDouble()); break;
            case SQL_BOOLEAN: *reinterpret_cast<char*>(v.sqldata) = x.toBool() ? 1 : 0; break;
            // Dates and times as the driver of the other statements binds them: a date, or its text in the
            // ISO form ("2013-02-01").
            case SQL_TYPE_DATE:
            case SQL_TIMESTAMP: {
                const QDateTime dt = x.typeId() == QMetaType::QDateTime ? x.toDateTime() : QDateTime(x.toDate(), QTime(0, 0));
                if (!dt.date().isValid()) {
                    erro = descricao_erro_banco(-413, "conversion error from string \"" + x.toString() + "\"");
                    return false;
                }
                const ISC_DATE dia = ISC_DATE(BASE_DATAS.daysTo(dt.date()));
                if ((v.sqltype & ~1) == SQL_TYPE_DATE) {
                    *reinterpret_cast<ISC_DATE*>(v.sqldata) = dia;
                } else {
                    auto* ts = reinterpret_cast<ISC_TIMESTAMP*>(v.sqldata);
                    ts->timestamp_date = dia;
                    ts->timestamp_time = ISC_TIME(dt.time().msecsSinceStartOfDay()) * 10;
                }
                break;
            }
            case SQL_TYPE_TIME: {
                const QTime t = x.toTime();
                if (!t.isValid()) {
                    erro = descricao_erro_banco(-413, "conversion error from string \"" + x.toString() + "\"");
                    return false;
                }
                *reinterpret_cast<ISC_TIME*>(v.sqldata) = ISC_TIME(t.msecsSinceStartOfDay()) * 10;
                break;
            }
            case SQL_VARYING:
            case SQL_TEXT: {
                // Never cut: a text longer than the parameter's buffer is refused as the database refuses
                // one longer than its column (the database itself counts the characters of one that fits).
                const QByteArray t = x.toString().toUtf8();
                if (t.size() > v.sqllen) {
                    erro = texto_longo_demais(v.sqllen, int(t.size()));
                    return false;
                }
                if ((v.sqltype & ~1) == SQL_VARYING) {
                    *reinterpret_cast<short*>(v.sqldata) = short(t.size());
                    std::memcpy(v.sqldata + 2, t.constData(), size_t(t.size()));
                } else {
                    std::memcpy(v.sqldata, t.leftJustified(v.sqllen, ' ').constData(), size_t(v.sqllen));
                }
                break;
            }
            default:
                erro = descricao_erro_banco(0, QString("tipo de parâmetro não tratado (%1)").arg(v.sqltype & ~1));
                return false;
            }
        }
        return true;
    }

    // Appends at most maximo fetched rows (all when maximo < 0) to linhas, n of them; returns 100 at the
    // end of the rows, 0 when rows are left, anything else on a failure (described in status).
    ISC_STATUS busca(QVector<QVariantList>& linhas, int maximo, int& n, ISC_STATUS* status)
    {
        const int colunas = saida->sqld;
        ISC_STATUS lido = 0;
        n = 0;
        if (!cursor) {
            if (linha_pronta && maximo != 0) {
                QVariantList linha;
                for (int i = 0; i < colunas; ++i)
                    linha << valor(saida->sqlvar[i]);
                linhas << std::move(linha);
                n = 1;
            }
            linha_pronta = false;
            return 100;
        }
        while ((maximo < 0 || n < maximo) && (lido = isc_dsql_fetch(status, &stmt, SQL_DIALECT_V6, saida)) == 0) {
            QVariantList linha;
            linha.reserve(colunas);
            for (int i = 0; i < colunas; ++i)
                linha << valor(saida->sqlvar[i]);
            linhas << std::move(linha);
            ++n;
        }
        return lido;
    }

    // One column of the fetched row, as the driver of the other statements gives it.
    static QVariant valor(const XSQLVAR& v)
    {
        const int tipo = v.sqltype & ~1;
        const bool nulo = (v.sqltype & 1) && *v.sqlind < 0;
        const double escala = v.sqlscale < 0 ? std::pow(10.0, v.sqlscale) : 1;
        const char* d = v.sqldata;
        switch (tipo) {
        case SQL_VARYING:
            return nulo ? QVariant(QMetaType::fromType<QString>())
                        : QVariant(QString::fromUtf8(d + 2, *reinterpret_cast<const short*>(d)));
        case SQL_TEXT:
            return nulo ? QVariant(QMetaType::fromType<QString>()) : QVariant(QString::fromUtf8(d, v.sqllen));
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            if (v.sqlscale < 0 && nulo)
                return QVariant(QMetaType::fromType<double>());
            if (nulo)
                return tipo == SQL_INT64 ? QVariant(QMetaType::fromType<qlonglong>())
                                         : QVariant(QMetaType::fromType<int>());
            const qint64 n = tipo == SQL_SHORT  ? *reinterpret_cast<const short*>(d)
                             : tipo == SQL_LONG ? *reinterpret_cast<const ISC_LONG*>(d)
                                                : *reinterpret_cast<const ISC_INT64*>(d);
            if (v.sqlscale < 0)
                return double(n) * escala;
            return tipo == SQL_INT64 ? QVariant(qlonglong(n)) : QVariant(int(n));
        }
        case SQL_FLOAT:
            return nulo ? QVariant(QMetaType::fromType<double>()) : QVariant(double(*reinterpret_cast<const float*>(d)));
        case SQL_DOUBLE:
            return nulo ? QVariant(QMetaType::fromType<double>()) : QVariant(*reinterpret_cast<const double*>(d));
        case SQL_TYPE_DATE:
            return nulo ? QVariant(QMetaType::fromType<QDate>())
                        : QVariant(BASE_DATAS.addDays(*reinterpret_cast<const ISC_DATE*>(d)));
        case SQL_TYPE_TIME:
            return nulo ? QVariant(QMetaType::fromType<QTime>())
                        : QVariant(QTime(0, 0).addMSecs(int(*reinterpret_cast<const ISC_TIME*>(d) / 10)));
        case SQL_BOOLEAN:
            return nulo ? QVariant(QMetaType::fromType<bool>()) : QVariant(*d != 0);
        case SQL_TIMESTAMP: {
            if (nulo)
                return QVariant(QMetaType::fromType<QDateTime>());
            const auto* ts = reinterpret_cast<const ISC_TIMESTAMP*>(d);
            return QDateTime(BASE_DATAS.addDays(ts->timestamp_date), QTime(0, 0).addMSecs(int(ts->timestamp_time / 10)));
        }
        default:
            return QVariant();
        }
    }
};

namespace {
// The transaction an update conflict names ("concurrent transaction number is N"); 0 when none.
qint64 transacao_concorrente(const QString& descricao)
{
    static const QRegularExpression numero("concurrent transaction number is (\\d+)");
    return numero.match(descricao).captured(1).toLongLong();
}

// Whether the transaction numero is still open, as the monitoring tables show it from the transaction tr
// (the attachments of the same user, or of every user for the database's owner; one not shown counts as
// ended).
bool ainda_aberta(isc_tr_handle* tr, qint64 numero)
{
    if (numero == 0)
        return false;
    ISC_STATUS_ARRAY status{};
    PreparadoDireto p;
    QString erro;
    QVector<QVariantList> linhas;
    int n = 0;
    const bool ok = p.prepara_em(handle_banco(), *tr, "select count(*) from mon$transactions where mon$transaction_id = ?",
                                 status) &&
                    p.liga({numero}, erro) &&
                    !isc_dsql_execute(status, tr, &p.stmt, SQL_DIALECT_V6, p.entrada) &&
                    p.busca(linhas, 1, n, status) == 0 && n == 1;
    p.geracao = geracao_conexao;  // freed on this connection
    return ok && linhas[0].value(0).toLongLong() > 0;
}

// Runs sql with valores in the transaction tr through p: prepared first, or again when p holds another
// text or a statement of an earlier connection. A statement with no cursor (a write, "execute procedure")
// runs with its output row, if any, kept for busca(). On failure p is dropped (prepared anew next time) and
// erro describes why.
bool executa_direto(std::unique_ptr<PreparadoDireto>& p, const QString& sql, const QVariantList& valores_dados,
                    isc_tr_handle* tr, QString& erro)
{
    ISC_STATUS_ARRAY status{};
    const auto falha = [&](const QString& descricao) {
        p.reset();
        erro = descricao;
        return false;
    };
    const auto ligados = valores_a_ligar(sql, valores_dados, erro);
    if (!ligados)
        return false;
    const QVariantList& valores = *ligados;
    if (!p || p->geracao != geracao_conexao || p->texto != sql) {
        p.reset();
        p = std::make_unique<PreparadoDireto>();
        if (!p->prepara(sql, status))
            return falha(descricao_do_status(status));
    }
    QString motivo;
    if (!p->liga(valores, motivo))
        return falha(motivo);
    XSQLDA* entrada = p->entrada->sqld ? p->entrada : nullptr;
    if (p->cursor ? isc_dsql_execute(status, tr, &p->stmt, SQL_DIALECT_V6, entrada)
                  : isc_dsql_execute2(status, tr, &p->stmt, SQL_DIALECT_V6, entrada, p->saida->sqld ? p->saida : nullptr)) {
        QString descricao = descricao_do_status(status);
        // The lock timeout of a row ends the wait with the text of an update conflict ("deadlock - update
        // conflicts with concurrent update - concurrent transaction number is N"), as if the other desktop
        // had committed. When that transaction is still open, the wait ran out with the row still held: it
        // is said so, and the operation is not run again.
        if (codigo_do_erro(descricao) == "-913" && ainda_aberta(tr, transacao_concorrente(descricao)))
            descricao = descricao_erro_banco(-913, QString(ESPERA_ESGOTADA) + " - " + descricao.section(':', 1));
        return falha(descricao);
    }
    p->linha_pronta = !p->cursor && p->saida->sqld > 0;
    return true;
}
}

void observa_leitura_aparte(const QString& sql) { observa(sql); }

static_assert(std::is_same_v<isc_db_handle, unsigned int> && std::is_same_v<isc_tr_handle, unsigned int>,
              "the handles of banco.h");
bool le_em_outra_conexao(isc_db_handle db, isc_tr_handle tr, const QString& sql, const QVariantList& valores,
                         int maximo, QVector<QVariantList>& linhas, bool& resta, QString& erro)
{
    ISC_STATUS_ARRAY status{};
    PreparadoDireto p;
    const auto solta = [&] {  // freed here, on its own connection, never by the process's
        if (p.stmt) {
            ISC_STATUS_ARRAY s{};
            isc_dsql_free_statement(s, &p.stmt, DSQL_drop);
            p.stmt = 0;
        }
    };
    bool ok = p.prepara_em(db, tr, sql, status);
    if (!ok)
        erro = descricao_do_status(status);
    else if ((ok = p.liga(valores, erro))) {
        if (isc_dsql_execute(status, &tr, &p.stmt, SQL_DIALECT_V6, p.entrada->sqld ? p.entrada : nullptr)) {
            ok = false;
            erro = descricao_do_status(status);
        } else {
            int n = 0;
            const ISC_STATUS lido = p.busca(linhas, maximo, n, status);
            ok = lido == 0 || lido == 100;
            resta = lido == 0;
            if (!ok)
                erro = descricao_do_status(status);
        }
    }
    solta();
    return ok;
}

CursorLeitura::CursorLeitura() = default;
CursorLeitura::~CursorLeitura() = default;

const QStringList& CursorLeitura::nomes() const
{
    static const QStringList nenhum;
    return p_ ? p_->nomes : nenhum;
}

bool CursorLeitura::abre(const QString& sql, const QVariantList& valores)
{
    if (abre_uma_vez(sql, valores))
        return true;
    // A connection found lost is opened again, outside a transaction, and the query run once more.
    return !transacao_aberta && fora_de_alcance(erro_) && reconecta() && abre_uma_vez(sql, valores);
}

bool CursorLeitura::abre_uma_vez(const QString& sql, const QVariantList& valores)
{
    fecha();
    erro_.clear();
    sql_ = sql;
    if (!conexao_aberta())
        return falha(sem_conexao());
    QString erro;
    if (!executa_direto(p_, sql_, valores, &leitura, erro))
        return falha(erro);
    aberto_ = true;
    return true;
}

int CursorLeitura::le(QVector<QVariantList>& linhas, int maximo)
{
    if (!aberto_)
        return 0;
    if (p_->geracao != geracao_conexao) {  // the cursor went with the connection it was opened on
        falha(sem_conexao());
        return 0;
    }
    ISC_STATUS_ARRAY status{};
    int n = 0;
    const ISC_STATUS lido = p_->busca(linhas, maximo, n, status);
    if (lido == 100)
        fecha();
    else if (lido != 0)
        falha(descricao_do_status(status));
    return n;
}

void CursorLeitura::fecha()
{
    if (aberto_ && p_ && p_->geracao == geracao_conexao && p_->saida->sqld > 0) {
        ISC_STATUS_ARRAY status{};
        if (isc_dsql_free_statement(status, &p_->stmt, DSQL_close))
            p_.reset();  // prepared again next time
    }
    aberto_ = false;
}

bool CursorLeitura::falha(const QString& descricao)
{
    aberto_ = false;
    p_.reset();  // prepared again next time: the connection may have changed or been lost
    erro_ = descricao;
    ultimo_erro = erro_;
    ultimo_comando = sql_;
    return false;
}

// --- statements kept prepared, run in transactions of their own -------------------------------------


namespace {
// Rows inserted, changed and deleted by the statement just run (as numRowsAffected() tells them).
int linhas_mudadas(isc_stmt_handle& stmt)
{
    ISC_STATUS_ARRAY status{};
    char pedido[] = {isc_info_sql_records};
    char resposta[64]{};
    if (isc_dsql_sql_info(status, &stmt, short(sizeof pedido), pedido, short(sizeof resposta), resposta) ||
        resposta[0] != isc_info_sql_records)
        return 0;
    int total = 0;
    for (const char* p = resposta + 3; p < resposta + sizeof resposta - 3 && *p != isc_info_end;) {
        const char item = *p++;
        const int tamanho = int(isc_vax_integer(p, 2));
        p += 2;
        if (item == isc_info_req_insert_count || item == isc_info_req_update_count ||
            item == isc_info_req_delete_count)
            total += int(isc_vax_integer(p, short(tamanho)));
        p += tamanho;
    }
    return total;
}
}  // namespace

namespace {
bool na_transacao_de_escrita(const QString& sql) { return propria || pode_esperar(sql); }

// The parameters of every transaction that writes: a snapshot of the data, waiting for a row another
// desktop holds espera_maxima_s() at most (Firebird's lock timeout of the transaction: the statement that
// waited fails with "lock time-out on wait transaction", nothing else of it is cut).
QByteArray parametros_de_escrita()
{
    QByteArray tpb;
    for (const char c : {char(isc_tpb_version3), char(isc_tpb_write), char(isc_tpb_concurrency), char(isc_tpb_wait),
                         char(isc_tpb_lock_timeout), char(4)})
        tpb += c;
    for (int i = 0; i < 4; ++i)
        tpb += char((quint32(espera_s) >> (8 * i)) & 0xff);
    return tpb;
}
}  // namespace

bool transacao_preparada(const std::function<bool()>& passos)
{
    if (propria) {
        ultimo_erro = descricao_erro_banco(0, "transação dentro de outra transação");
        ultimo_comando.clear();
        return false;
    }
    if (!conexao().isOpen())
        reconecta();
    QByteArray tpb = parametros_de_escrita();
    ISC_STATUS_ARRAY status{};
    const auto inicia = [&] {
        isc_db_handle db = handle_banco();
        propria = 0;
        if (!db) {
            ultimo_erro = sem_conexao();
            return false;
        }
        if (!isc_start_transaction(status, &propria, 1, &db, short(tpb.size()), tpb.data()))
            return true;
        propria = 0;
        ultimo_erro = descricao_do_status(status);
        return false;
    };
    if (!inicia() && !(fora_de_alcance(ultimo_erro) && reconecta() && inicia())) {
        ultimo_comando.clear();
        return false;
    }
    TransacaoAberta aberta;
    if (passos()) {
        if (!isc_commit_transaction(status, &propria))
            return true;
        ultimo_erro = descricao_do_status(status);
        ultimo_comando.clear();
    }
    const QString erro = ultimo_erro;
    if (propria && isc_rollback_transaction(status, &propria))
        propria = 0;  // a lost connection took it with it
    ultimo_erro = erro;
    return false;
}

ComandoPreparado::ComandoPreparado(QString sql) : sql_(std::move(sql)) {}
ComandoPreparado::~ComandoPreparado() = default;

void ComandoPreparado::define(const QString& sql)
{
    sql_ = sql;
    p_.reset();
}

bool ComandoPreparado::abre(Registros& r, const QVariantList& valores)
{
    r.fecha();
    if (roda(valores, &r.linhas_)) {
        r.nomes_ = p_->nomes;
        r.aberto_ = true;
        return true;
    }
    return r.falhou(ultimo_erro, sql_);
}

bool ComandoPreparado::executa(const QVariantList& valores)
{
    afetadas = 0;
    return roda(valores, nullptr);
}

bool ComandoPreparado::executa_sobre_o_mostrado(const QVariantList& valores, const QString& o_que)
{
    return sobre_o_mostrado(executa(valores), sql_, o_que);
}

bool ComandoPreparado::roda(const QVariantList& valores, QVector<QVariantList>* linhas)
{
    if (!propria)  // on its own: a transaction for it alone
        return transacao_preparada([&] { return roda(valores, linhas); });
    ISC_STATUS_ARRAY status{};
    const auto falha = [&](const QString& descricao) {
        p_.reset();  // prepared again next time: the connection may have changed or been lost
        ultimo_erro = descricao;
        ultimo_comando = sql_;
        return false;
    };
    QString erro;
    if (!executa_direto(p_, sql_, valores, &propria, erro))
        return falha(erro);
    int n = 0;
    QVector<QVariantList> descartadas;
    if (!p_->cursor) {  // a write, with the one row of its "returning" when it has one
        afetadas = linhas_mudadas(p_->stmt);
        p_->busca(linhas ? *linhas : descartadas, -1, n, status);
        return true;
    }
    if (p_->busca(linhas ? *linhas : descartadas, -1, n, status) != 100)
        return falha(descricao_do_status(status));
    if (isc_dsql_free_statement(status, &p_->stmt, DSQL_close))
        return falha(descricao_do_status(status));
    return true;
}

QString plano_do_comando(const QString& sql)
{
    ISC_STATUS_ARRAY status{};
    PreparadoDireto p;
    if (!conexao_aberta() || !p.prepara(sql, status))
        return {};
    char pedido[] = {isc_info_sql_get_plan};
    QByteArray resposta(16384, '\0');
    if (isc_dsql_sql_info(status, &p.stmt, short(sizeof pedido), pedido, short(resposta.size()), resposta.data()) ||
        resposta[0] != isc_info_sql_get_plan)
        return {};
    const int tamanho = int(isc_vax_integer(resposta.constData() + 1, 2));
    return QString::fromUtf8(resposta.constData() + 3, tamanho).trimmed();
}

ConsultaPreparada::ConsultaPreparada(QString sql) : sql_(std::move(sql)) {}
ConsultaPreparada::~ConsultaPreparada() = default;

bool ConsultaPreparada::abre(Registros& r, const QVariantList& valores)
{
    r.fecha();
    if (cursor_.abre(sql_, valores)) {
        cursor_.le(r.linhas_);
        if (cursor_.erro().isEmpty()) {
            r.nomes_ = cursor_.nomes();
            r.aberto_ = true;
            return true;
        }
    }
    return r.falhou(cursor_.erro(), sql_);
}
