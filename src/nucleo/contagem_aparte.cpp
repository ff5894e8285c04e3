#include "contagem_aparte.h"
#include "banco.h"
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QMetaObject>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <limits>
#include <system_error>
#include <thread>
#include <ibase.h>

struct ContagemAparte::Estado {
    std::mutex m;
    isc_db_handle db = 0;     // the count's connection, while a cancel may reach it
    std::vector<isc_db_handle> partes;  // the connections reading parts of a table for it, as db
    bool largada = false;     // dropped: cancelled on the database, never answered
    std::function<void(qint64)> pronto;  // these called on the application's thread only
    std::function<void(QVector<QVariantList>, bool, QString)> primeiras;
    std::function<void()> falhou;
};

namespace {
std::mutex registro;
std::condition_variable terminou;
int rodando = 0;
bool rotina_final = false;
std::function<void()> observador;
std::atomic<int> partes_definidas{0};
std::vector<std::weak_ptr<ContagemAparte::Estado>> estados;  // of the counts running, to cancel them all

// Cancels the statement running on the count's connection, if one is (the engine fails it at once).
void cancela(ContagemAparte::Estado& e)
{
    const std::lock_guard trava(e.m);
    e.largada = true;
    ISC_STATUS_ARRAY status{};
    if (e.db)
        fb_cancel_operation(status, &e.db, fb_cancel_raise);
    for (isc_db_handle& db : e.partes)
        fb_cancel_operation(status, &db, fb_cancel_raise);
}

QByteArray parametros_da_conexao(const DadosConexao& d)
{
    QByteArray dpb(1, char(isc_dpb_version1));
    const auto texto = [&](char item, const QByteArray& valor) {
        dpb.append(item).append(char(valor.size())).append(valor);
    };
    texto(isc_dpb_user_name, d.usuario.toUtf8());
    if (!d.senha.isEmpty())
        texto(isc_dpb_password, d.senha.toUtf8());
    texto(isc_dpb_lc_ctype, "UTF8");
    // The page cache is the programs' own (DefaultDbCachePages): a kept connection reads the same pages
    // again, and a search's read of the whole table finds them there (at 100k students, with 64 pages a
    // rare name's rows came 1.5 to 1.7 times later). It fills up to 32 MB, for the one connection kept.
    return dpb;
}

// The connections of a count that ended, kept open with their transactions for the next one (as many as a
// table is read in parts at once: a count begun while they are in use opens another, closed when it ends). A connection's first statements cost more
// than the rest, and so does starting a transaction, which writes the database's header: measured at 100k
// students, attaching took 20 to 70 ms, a transaction 2 to 10 ms, and a read of the whole students' table
// on a connection that had not read it before about twice as long. The transaction is read-only and of
// committed data (each statement sees what is committed when it runs): it holds nothing back on the
// server, as the process's own reading one.
struct Guardada {
    DadosConexao dados;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
};
constexpr int GUARDADAS_NO_MAXIMO = 4;
std::mutex guarda;
std::vector<Guardada> guardadas;

char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};

bool mesmos(const DadosConexao& a, const DadosConexao& b)
{
    return a.fonte == b.fonte && a.usuario == b.usuario && a.senha == b.senha;
}

void fecha(isc_db_handle& db, isc_tr_handle& tr)
{
    ISC_STATUS_ARRAY status{};
    if (tr && isc_commit_transaction(status, &tr))
        isc_rollback_transaction(status, &tr);
    isc_detach_database(status, &db);
}

// A kept connection to the same database as the same user, or a new one with its transaction; false when
// none could be opened. A cancel that reached a kept connection after its last statement is dropped.
bool conecta(const DadosConexao& dados, isc_db_handle& db, isc_tr_handle& tr)
{
    {
        const std::lock_guard trava(guarda);
        const auto i = std::find_if(guardadas.begin(), guardadas.end(),
                                    [&](const Guardada& g) { return mesmos(g.dados, dados); });
        if (i != guardadas.end()) {
            db = i->db;
            tr = i->tr;
            guardadas.erase(i);
        }
    }
    ISC_STATUS_ARRAY status{};
    if (db) {
        fb_cancel_operation(status, &db, fb_cancel_disable);
        fb_cancel_operation(status, &db, fb_cancel_enable);
        return true;
    }
    const QByteArray dpb = parametros_da_conexao(dados), fonte = dados.fonte.toUtf8();
    if (isc_attach_database(status, 0, fonte.constData(), &db, short(dpb.size()), dpb.constData()))
        return false;
    if (!isc_start_transaction(status, &tr, 1, &db, short(sizeof tpb), tpb))
        return true;
    fecha(db, tr);
    return false;
}

// Keeps a connection and its transaction for the next count, or closes them when enough are kept.
void guarda_ou_fecha(const DadosConexao& dados, isc_db_handle db, isc_tr_handle tr)
{
    {
        const std::lock_guard trava(guarda);
        if (int(guardadas.size()) < std::min(partes_da_leitura(), GUARDADAS_NO_MAXIMO)) {
            guardadas.push_back({dados, db, tr});
            return;
        }
    }
    fecha(db, tr);
}

// Closes the kept connection.
void fecha_guardadas()
{
    std::vector<Guardada> todas;
    {
        const std::lock_guard trava(guarda);
        todas.swap(guardadas);
    }
    for (Guardada& g : todas)
        fecha(g.db, g.tr);
}

// Binds every value as text (the engine converts it to the parameter's type), a null as NULL.
struct Parametros {
    XSQLDA* d = nullptr;
    QVector<QByteArray> textos;
    QVector<short> nulos;
    ~Parametros() { std::free(d); }
    bool liga(isc_stmt_handle& stmt, const QVariantList& valores, ISC_STATUS* status)
    {
        const int n = int(valores.size());
        d = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(std::max(n, 1))));
        d->version = SQLDA_VERSION1;
        d->sqln = short(std::max(n, 1));
        if (isc_dsql_describe_bind(status, &stmt, SQL_DIALECT_V6, d) || d->sqld != n)
            return false;
        textos.resize(n);
        nulos.resize(n);
        for (int i = 0; i < n; ++i) {
            const QVariant& v = valores[i];
            XSQLVAR& x = d->sqlvar[i];
            textos[i] = v.typeId() == QMetaType::QDate       ? v.toDate().toString(Qt::ISODate).toUtf8()
                        : v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString("yyyy-MM-dd hh:mm:ss").toUtf8()
                                                             : v.toString().toUtf8();
            nulos[i] = v.isNull() ? -1 : 0;
            x.sqltype = SQL_TEXT | 1;
            x.sqlscale = 0;
            if (v.typeId() != QMetaType::QString)
                x.sqlsubtype = 0;  // digits and dates: no character set to convert
            x.sqllen = short(textos[i].size());
            x.sqldata = textos[i].data();
            x.sqlind = &nulos[i];
        }
        return true;
    }
};

// Calls one of the count's answers on the application's thread, where its owner lives and drops it; a count
// dropped by then (checked there) answers nothing. The answer is called through a copy: its owner may drop
// the count inside it.
template <typename F>
void responde(const std::shared_ptr<ContagemAparte::Estado>& estado, F chama)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [estado, chama] {
            {
                const std::lock_guard trava(estado->m);
                if (estado->largada)
                    return;
            }
            chama(*estado);
        }, Qt::QueuedConnection);
}

// Reads one part of a table for a count (LeituraAparte::parte) on a connection of its own, which a cancel of
// the count reaches: false when it could not be read or the count was dropped.
bool le_parte(ContagemAparte::Estado& e, const DadosConexao& dados, const QString& sql, const QVariantList& valores,
              int maximo, QVector<QVariantList>& linhas, bool& resta)
{
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (!conecta(dados, db, tr))
        return false;
    bool largada;
    {
        const std::lock_guard trava(e.m);
        largada = e.largada;
        if (!largada)
            e.partes.push_back(db);
    }
    if (largada) {
        guarda_ou_fecha(dados, db, tr);
        return false;
    }
    QString erro;
    const bool ok = le_em_outra_conexao(db, tr, sql, valores, maximo, linhas, resta, erro);
    {
        const std::lock_guard trava(e.m);
        std::erase(e.partes, db);
        largada = e.largada;
    }
    if (ok || largada)
        guarda_ou_fecha(dados, db, tr);
    else
        fecha(db, tr);
    return ok && !largada;
}

// senao's first rows (see LeituraAparte), the table read in n parts at once: the keys of each part's first
// rows, then the rows of those keys, which hold senao's first ones. The first part is read here, on the
// count's connection; false when some part could not be read (the rows are then read whole).
bool primeiras_em_partes(ContagemAparte::Estado& e, const DadosConexao& dados, isc_db_handle db, isc_tr_handle tr,
                         const LeituraAparte& l, int n, int maximo, const QVariantList& valores,
                         QVector<QVariantList>& linhas, bool& resta)
{
    QVector<QVariantList> limites;
    bool mais = false;
    QString erro;
    if (!le_em_outra_conexao(db, tr, l.limites, {}, 1, limites, mais, erro) || limites.size() != 1 ||
        limites[0].size() != 2)
        return false;
    if (limites[0][0].isNull()) {  // an empty table
        resta = false;
        return true;
    }
    // Ranges of about as many keys each from the lowest to the last given; the first and the last reach
    // every key below and above them.
    const qint64 baixo = limites[0][0].toLongLong(), alto = std::max(baixo, limites[0][1].toLongLong());
    const qint64 passo = std::max<qint64>(1, (alto - baixo + n) / n);
    struct Parte {
        QVector<QVariantList> chaves;
        bool resta = false, ok = false;
    };
    std::vector<Parte> partes(n);
    std::vector<QVariantList> faixas(n);
    constexpr qint64 menor = std::numeric_limits<qint32>::min(), maior = std::numeric_limits<qint32>::max();
    for (int i = 0; i < n; ++i)
        faixas[i] = valores + QVariantList{i == 0 ? menor : std::clamp(baixo + i * passo, menor, maior),
                                           i == n - 1 ? maior : std::clamp(baixo + (i + 1) * passo - 1, menor, maior)};
    std::vector<std::thread> leitores;
    for (int i = 1; i < n; ++i) {
        try {
            leitores.emplace_back([&, i] {
                partes[i].ok = le_parte(e, dados, l.parte, faixas[i], maximo, partes[i].chaves, partes[i].resta);
            });
        } catch (const std::system_error&) {  // no thread for it: the part stays not read
        }
    }
    partes[0].ok = le_em_outra_conexao(db, tr, l.parte, faixas[0], maximo, partes[0].chaves, partes[0].resta, erro);
    for (std::thread& t : leitores)
        t.join();
    QStringList chaves;
    for (const Parte& p : partes) {
        if (!p.ok)
            return false;
        resta = resta || p.resta;
        for (const QVariantList& c : p.chaves)
            chaves << QString::number(c.value(0).toLongLong());
    }
    resta = resta || chaves.size() > maximo;
    if (chaves.isEmpty())
        return true;
    bool mais_linhas = false;
    return le_em_outra_conexao(db, tr, l.reune.arg(chaves.join(',')), valores, maximo, linhas, mais_linhas, erro);
}

// The first rows of l (see LeituraAparte), on the count's connection in its transaction tr: false when
// they could not be read. sql gets the statement whose first rows they are.
bool primeiras_linhas(ContagemAparte::Estado& e, const DadosConexao& dados, isc_db_handle db, isc_tr_handle tr,
                      const LeituraAparte& l, int maximo, const QVariantList& valores, QVector<QVariantList>& linhas,
                      bool& resta, QString& sql)
{
    QString erro;
    if (!l.ensaio.isEmpty()) {
        if (!le_em_outra_conexao(db, tr, l.ensaio, valores, maximo, linhas, resta, erro))
            return false;
        if (linhas.size() >= maximo) {
            resta = true;  // the try stops short of the whole list: the statement may hold more
            sql = l.sql;
            return true;
        }
        linhas.clear();
    }
    sql = l.ensaio.isEmpty() || l.senao.isEmpty() ? l.sql : l.senao;
    const int n = partes_da_leitura();
    if (sql == l.senao && !l.parte.isEmpty() && n > 1) {
        resta = false;
        if (primeiras_em_partes(e, dados, db, tr, l, n, maximo, valores, linhas, resta))
            return true;
        {
            const std::lock_guard trava(e.m);
            if (e.largada)
                return false;
        }
        linhas.clear();  // a part not read (a connection not opened): the table is read whole
    }
    resta = false;
    return le_em_outra_conexao(db, tr, sql, valores, maximo, linhas, resta, erro);
}

// The count itself, on its own connection, after the first rows of l when it is given (answered as soon as
// read); -1 when it failed, was cancelled or is not wanted (no rows left).
qint64 conta(const std::shared_ptr<ContagemAparte::Estado>& estado, const DadosConexao& dados, const LeituraAparte& l,
             int maximo, const QString& sql, const QVariantList& valores)
{
    ContagemAparte::Estado& e = *estado;
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (!conecta(dados, db, tr)) {
        if (!l.sql.isEmpty())  // its rows told as not read: their owner reads them itself
            responde(estado, [](ContagemAparte::Estado& x) {
                if (auto f = x.falhou)
                    f();
            });
        return -1;
    }
    bool largada;
    {
        const std::lock_guard trava(e.m);
        largada = e.largada;
        if (!largada)
            e.db = db;
    }
    qint64 n = -1;
    isc_stmt_handle stmt = 0;
    bool contar = !largada, falhou = false;
    if (contar && !l.sql.isEmpty()) {
        QVector<QVariantList> linhas;
        bool resta = false;
        QString lido;
        falhou = !primeiras_linhas(e, dados, db, tr, l, maximo, valores, linhas, resta, lido);
        if (!falhou)
            responde(estado, [linhas, resta, lido](ContagemAparte::Estado& x) {
                if (auto f = x.primeiras)
                    f(linhas, resta, lido);
            });
        else  // a cancelled read fails too: dropped, it answers nothing
            responde(estado, [](ContagemAparte::Estado& x) {
                if (auto f = x.falhou)
                    f();
            });
        contar = resta;
    }
    if (contar) {
        falhou = true;
        XSQLDA* saida = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(1)));
        saida->version = SQLDA_VERSION1;
        saida->sqln = 1;
        ISC_INT64 valor = 0;
        short nulo = 0;
        Parametros p;
        const QByteArray texto = sql.toUtf8();
        if (!isc_dsql_allocate_statement(status, &db, &stmt) &&
            !isc_dsql_prepare(status, &tr, &stmt, 0, texto.constData(), SQL_DIALECT_V6, saida) && saida->sqld == 1 &&
            p.liga(stmt, valores, status)) {
            XSQLVAR& x = saida->sqlvar[0];
            x.sqltype = SQL_INT64 | 1;
            x.sqlscale = 0;
            x.sqllen = sizeof valor;
            x.sqldata = reinterpret_cast<char*>(&valor);
            x.sqlind = &nulo;
            if (!isc_dsql_execute(status, &tr, &stmt, SQL_DIALECT_V6, p.d->sqld ? p.d : nullptr) &&
                isc_dsql_fetch(status, &stmt, SQL_DIALECT_V6, saida) == 0 && nulo == 0) {
                n = valor;
                falhou = false;
            }
        }
        std::free(saida);
        if (stmt)
            isc_dsql_free_statement(status, &stmt, DSQL_drop);
    }
    {
        const std::lock_guard trava(e.m);
        e.db = 0;  // no cancel reaches a connection being closed or kept
        largada = e.largada;
    }
    // Kept for the next count, unless a statement failed otherwise than by the cancel of a dropped count
    // (the database out of reach).
    if (falhou && !largada)
        fecha(db, tr);
    else
        guarda_ou_fecha(dados, db, tr);
    return largada ? -1 : n;
}
}

ContagemAparte::ContagemAparte(const QString& sql, const QVariantList& valores, std::function<void(qint64)> pronto)
    : estado_(std::make_shared<Estado>())
{
    estado_->pronto = std::move(pronto);
    inicia({}, 0, sql, valores);
}

ContagemAparte::ContagemAparte(const LeituraAparte& leitura, int maximo, const QString& sql_contagem,
                               const QVariantList& valores,
                               std::function<void(QVector<QVariantList>, bool, QString)> primeiras,
                               std::function<void()> falhou, std::function<void(qint64)> pronto)
    : estado_(std::make_shared<Estado>())
{
    estado_->primeiras = std::move(primeiras);
    estado_->falhou = std::move(falhou);
    estado_->pronto = std::move(pronto);
    for (const QString& sql : {leitura.ensaio, leitura.sql, leitura.senao})
        if (!sql.isEmpty())
            observa_leitura_aparte(sql);
    inicia(leitura, maximo, sql_contagem, valores);
}

void ContagemAparte::inicia(const LeituraAparte& leitura, int maximo, const QString& sql, const QVariantList& valores)
{
    const DadosConexao dados = dados_da_conexao();
    std::function<void()> antes;
    {
        const std::lock_guard trava(registro);
        ++rodando;
        antes = observador;
        std::erase_if(estados, [](const auto& w) { return w.expired(); });
        estados.push_back(estado_);
        if (!rotina_final) {
            rotina_final = true;
            qAddPostRoutine(encerra_contagens);
        }
    }
    std::thread([e = estado_, dados, leitura, maximo, sql, valores, antes]() mutable {
        {
            // Everything the thread holds goes before it says it has ended: the process may end then.
            const auto estado = std::move(e);
            const auto d = std::move(dados);
            const auto l = std::move(leitura);
            const auto s = std::move(sql);
            const auto v = std::move(valores);
            if (const auto a = std::move(antes))
                a();
            const qint64 n = conta(estado, d, l, maximo, s, v);
            if (n >= 0)
                responde(estado, [n](Estado& x) {
                    if (auto f = x.pronto)
                        f(n);
                });
        }
        const std::lock_guard trava(registro);
        --rodando;
        terminou.notify_all();
    }).detach();
}

ContagemAparte::~ContagemAparte()
{
    cancela(*estado_);
    estado_->pronto = nullptr;
    estado_->primeiras = nullptr;
    estado_->falhou = nullptr;
}

int contagens_em_andamento()
{
    const std::lock_guard trava(registro);
    return rodando;
}

void encerra_contagens()
{
    std::unique_lock trava(registro);
    for (const auto& w : estados)
        if (auto e = w.lock())
            cancela(*e);
    estados.clear();
    terminou.wait(trava, [] { return rodando == 0; });
    fecha_guardadas();
}

int partes_da_leitura()
{
    const int n = partes_definidas;
    return n > 0 ? n : std::clamp(QThread::idealThreadCount() / 2, 1, GUARDADAS_NO_MAXIMO);
}

void define_partes_da_leitura(int n) { partes_definidas = std::max(0, n); }

void define_observador_contagem(std::function<void()> o)
{
    const std::lock_guard trava(registro);
    observador = std::move(o);
}
