#include "banco.h"
#include "dialogos.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
const char* NOME_CONEXAO = "conexao";
QString ultimo_erro;

QSqlDatabase conexao() { return QSqlDatabase::database(NOME_CONEXAO, false); }

QString descreve(const QSqlError& e)
{
    bool ok = false;
    int codigo = e.nativeErrorCode().toInt(&ok);
    QString texto = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return descricao_erro_banco(ok ? codigo : 0, texto);
}

// Connection lost, server gone, network failure: Firebird's SQL code -902, or no connection at all.
bool banco_fora_de_alcance(const QSqlError& e)
{
    return e.nativeErrorCode() == "-902" || !conexao().isOpen();
}

// Binds the values (preparing the statement first when asked) and runs it.
bool roda(QSqlQuery& q, const QString& sql, const QVariantList& valores, bool preparar)
{
    if (preparar && !q.prepare(sql))
        return false;
    for (const QVariant& v : valores)
        q.addBindValue(v);
    return q.exec();
}

// The transaction transacao() has open (a number of its own for each one); 0 when none is open.
quint64 transacao_aberta = 0;
quint64 transacoes = 0;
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

void prepara_ambiente_firebird(const QString& fonte)
{
    if (!fonte_embutida(fonte))
        return;
    if (qEnvironmentVariableIsEmpty("FIREBIRD")) {
        const QString conf = QDir(pasta_programas()).filePath("firebird");
        if (QFileInfo::exists(conf + "/firebird.conf"))
            qputenv("FIREBIRD", QFile::encodeName(conf));
    }
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const QString pasta = QFileInfo(fonte).absoluteDir().filePath(".firebird-lock");
        QDir().mkpath(pasta);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(pasta));
    }
}

bool abre_conexao(const DadosConexao& dados, QString* erro)
{
    prepara_ambiente_firebird(dados.fonte);
    if (QSqlDatabase::contains(NOME_CONEXAO))
        fecha_conexao();
    QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", NOME_CONEXAO);
    db.setDatabaseName(dados.fonte);
    db.setUserName(dados.usuario);
    db.setPassword(dados.senha);
    db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
    if (!db.open()) {
        if (erro) *erro = descreve(db.lastError());
        return false;
    }
    return true;
}

void fecha_conexao()
{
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

// --- statements ------------------------------------------------------------------------------------

bool Registros::abre(const QString& sql, const QVariantList& valores, bool silencioso)
{
    QSqlQuery q(conexao());
    q.setForwardOnly(true);
    return le(q, sql, valores, true, silencioso);
}

bool Registros::le(QSqlQuery& q, const QString& sql, const QVariantList& valores, bool preparar, bool silencioso)
{
    fecha();
    if (!roda(q, sql, valores, preparar)) {
        erro_ = descreve(q.lastError());
        ultimo_erro = erro_;
        if (!silencioso)
            mensagem("Não foi possível ler o banco de dados.\n\n" + q.lastError().text() + "\n\n" + sql,
                     QString(), Icone::Critico);
        return false;
    }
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
    if (q.lastError().isValid()) {  // failed while the rows were read
        linhas_.clear();
        nomes_.clear();
        erro_ = descreve(q.lastError());
        ultimo_erro = erro_;
        if (!silencioso)
            mensagem("Não foi possível ler o banco de dados.\n\n" + q.lastError().text() + "\n\n" + sql,
                     QString(), Icone::Critico);
        return false;
    }
    aberto_ = true;
    return true;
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
    const int c = nomes_.indexOf(nome, 0);
    if (c >= 0)
        return campo(linha, c);
    for (int i = 0; i < nomes_.size(); ++i)
        if (nomes_[i].compare(nome, Qt::CaseInsensitive) == 0)
            return campo(linha, i);
    return {};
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
    if (!roda(q, sql, valores, preparar)) {
        ultimo_erro = descreve(q.lastError());
        // A database out of reach is no refusal the caller can explain: say so here, with the statement.
        if (banco_fora_de_alcance(q.lastError()))
            mensagem("O banco de dados não está acessível.\n\n" + q.lastError().text() + "\n\n" + sql, QString(),
                     Icone::Critico);
        return false;
    }
    return true;
}
}

bool executa_comando(const QString& sql, const QVariantList& valores)
{
    QSqlQuery q(conexao());
    return executa_em(q, sql, valores, true);
}

bool executa_ou_avisa(const QString& sql, const QVariantList& valores)
{
    if (executa_comando(sql, valores))
        return true;
    mensagem("Não foi possível gravar no banco de dados.\n\n" + ultimo_erro.section(':', 1) + "\n\n" + sql,
             QString(), Icone::Critico);
    return false;
}

QString erro_banco() { return ultimo_erro; }

QVariant valor_unico(const QString& sql, const QVariantList& valores)
{
    Registros r;
    if (!r.abre(sql, valores) || r.vazio())
        return {};
    return r.campo(0, 0);
}

bool transacao(const std::function<bool()>& passos)
{
    QSqlDatabase db = conexao();
    if (!db.transaction()) {
        ultimo_erro = descreve(db.lastError());
        return false;
    }
    struct Aberta {
        Aberta() { transacao_aberta = ++transacoes; }
        ~Aberta() { transacao_aberta = 0; }
    } aberta;
    if (passos()) {
        if (db.commit())
            return true;
        ultimo_erro = descreve(db.lastError());
    }
    const QString erro = ultimo_erro;
    db.rollback();
    ultimo_erro = erro;
    return false;
}

ComandoPreparado::ComandoPreparado(QString sql) : sql_(std::move(sql)) {}
ComandoPreparado::~ComandoPreparado() = default;

void ComandoPreparado::define(const QString& sql)
{
    sql_ = sql;
    q_.reset();
}

// The statement to run: the one prepared earlier in this same transaction, or a new one to prepare.
QSqlQuery* ComandoPreparado::pronto()
{
    if (q_ && transacao_ != 0 && transacao_ == transacao_aberta)
        return q_.get();
    q_.reset();  // a statement of an ended transaction cannot run in another one
    q_ = std::make_unique<QSqlQuery>(conexao());
    q_->setForwardOnly(true);
    transacao_ = 0;
    return nullptr;
}

bool ComandoPreparado::abre(Registros& r, const QVariantList& valores, bool silencioso)
{
    const bool preparado = pronto() != nullptr;
    const bool ok = r.le(*q_, sql_, valores, !preparado, silencioso);
    transacao_ = ok ? transacao_aberta : 0;
    return ok;
}

bool ComandoPreparado::executa(const QVariantList& valores)
{
    const bool preparado = pronto() != nullptr;
    const bool ok = executa_em(*q_, sql_, valores, !preparado);
    transacao_ = ok ? transacao_aberta : 0;
    return ok;
}
